#include "model/model_memory.h"

#include <algorithm>
#include <cstdint>

#include "filter/platform/platform.h"

namespace orvo {

void *ModelArena::do_allocate(std::size_t bytes, std::size_t alignment) { return take(bytes, alignment); }

std::byte *ModelArena::fromNewBlock(std::size_t bytes, std::size_t alignment)
{
    const bool large = blockBytes_ >= largeSheetBytes && platform::largePagesAdvisable();
    const std::size_t blockSize = large ? largeBlockSize : nextBlockSize_;
    if (bytes > (large ? largeBlockSize : maxBlockSize) / 4)
        return newBlock(bytes, alignment); // its own block; the current one stays in use
    const std::size_t size = std::max(blockSize, bytes);
    std::byte *block = newBlock(size, alignment);
    if (large)
        platform::adviseLargePages(block, size);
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

std::byte *ModelArena::newBlock(std::size_t bytes, std::size_t alignment)
{
    // operator new[] aligns for any fundamental type; more is made by
    // asking for the worst-case padding as well.
    const bool overAligned = alignment > __STDCPP_DEFAULT_NEW_ALIGNMENT__;
    if (overAligned && bytes > SIZE_MAX - alignment)
        throw std::bad_alloc();
    const std::size_t size = overAligned ? bytes + alignment : bytes;
    blocks_.reserve(blocks_.size() + 1); // before the block, so that it cannot be lost
    blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(size));
    std::byte *block = blocks_.back().get();
    if (overAligned) {
        const std::size_t misalignment = reinterpret_cast<std::uintptr_t>(block) % alignment;
        block += misalignment == 0 ? 0 : alignment - misalignment;
    }
    return block;
}

} // namespace orvo
