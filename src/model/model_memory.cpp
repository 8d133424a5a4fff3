#include "model/model_memory.h"

#include <algorithm>
#include <cstdint>

namespace orvo {

void *ModelArena::do_allocate(std::size_t bytes, std::size_t alignment) { return take(bytes, alignment); }

std::byte *ModelArena::fromNewBlock(std::size_t bytes, std::size_t alignment)
{
    const std::size_t pageSize = blockBytes_ >= largeSheetBytes ? largePages_.pageSize : 0;
    const bool large = pageSize != 0 && alignment <= pageSize;
    if (bytes > (large ? largeBlockSize : maxBlockSize) / 4)
        return newBlock(bytes, alignment); // its own block; the current one stays in use
    const std::size_t size = large ? largeBlockSize : std::max(nextBlockSize_, bytes);
    std::byte *block = large ? newLargeBlock(pageSize) : newBlock(size, alignment);
    next_ = block + bytes;
    left_ = size - bytes;
    // A quarter of what the blocks hold so far: the unused end of the last
    // block stays a small part of the whole (as a block size that doubled
    // would not), while the number of blocks grows with the logarithm of the
    // sheet until they reach their largest size.
    blockBytes_ += size;
    nextBlockSize_ = std::clamp(blockBytes_ / 4, firstBlockSize, maxBlockSize);
    return block;
}

std::byte *ModelArena::newLargeBlock(std::size_t pageSize)
{
    blocks_.reserve(blocks_.size() + 1); // before the block, so that it cannot be lost
    auto *block = static_cast<std::byte *>(::operator new[](largeBlockSize, std::align_val_t{pageSize}));
    blocks_.emplace_back(block, BlockRelease{pageSize});
    if (largePages_.advise != nullptr)
        largePages_.advise(block, largeBlockSize);
    return block;
}

std::byte *ModelArena::newBlock(std::size_t bytes, std::size_t alignment)
{
    // operator new[] aligns for any fundamental type; more is made by
    // asking for the worst-case padding as well.
    const bool overAligned = alignment > __STDCPP_DEFAULT_NEW_ALIGNMENT__;
    if (overAligned && bytes > SIZE_MAX - alignment)
        throw std::bad_alloc();
    const std::size_t size = overAligned ? bytes + alignment : bytes;
    blocks_.reserve(blocks_.size() + 1); // before the block, so that it cannot be lost
    // Handed straight over: the room is reserved, so nothing can throw
    // between the allocation and its owner.
    std::byte *block = std::make_unique_for_overwrite<std::byte[]>(size).release();
    blocks_.emplace_back(block);
    if (overAligned) {
        const std::size_t misalignment = reinterpret_cast<std::uintptr_t>(block) % alignment;
        block += misalignment == 0 ? 0 : alignment - misalignment;
    }
    return block;
}

} // namespace orvo
