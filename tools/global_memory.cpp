/*
 * Allocates, copies, locks and frees movable global memory, turning failed allocations and locks
 * into ToolError; a LockedBlock keeps only the handle, so its GlobalBlock must outlive it.
 */
#include "global_memory.h"

#include <algorithm>
#include <cstring>

#include "tool_error.h"

namespace orvotool {

GlobalBlock GlobalBlock::copyOf(const std::vector<std::uint8_t> &bytes) { return copyOf(bytes.data(), bytes.size()); }

GlobalBlock GlobalBlock::copyOf(const void *bytes, std::size_t size) {
    // Windows marks a zero-byte movable block as discarded, and it cannot be locked, so empty
    // input gets a block of one zero byte.
    GlobalBlock block(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size == 0 ? 1 : size));
    if (!block.get()) throw ToolError("out of memory: cannot allocate a global memory block of " + std::to_string(size) + " bytes");
    void *p = GlobalLock(block.get());
    // If this throws, block's destructor frees the memory.
    if (!p) throw ToolError("out of memory: cannot lock a global memory block");
    if (size != 0) std::memcpy(p, bytes, size);
    GlobalUnlock(block.get());
    return block;
}

std::vector<std::uint8_t> GlobalBlock::bytes(std::size_t size) const {
    const std::size_t available = GlobalSize(handle_);
    // The default size of -1 is the largest size_t, so the minimum picks the whole block.
    size = std::min(size, available);
    const void *p = GlobalLock(handle_);
    if (!p) throw ToolError("cannot lock the filter's result block");
    auto *first = static_cast<const std::uint8_t *>(p);
    std::vector<std::uint8_t> out(first, first + size);
    GlobalUnlock(handle_);
    return out;
}

LockedBlock::LockedBlock(const GlobalBlock &block) : handle_(block.get()) {
    size_ = GlobalSize(handle_);
    data_ = static_cast<const std::uint8_t *>(GlobalLock(handle_));
    if (!data_) throw ToolError("cannot lock the filter's result block");
}

LockedBlock::~LockedBlock() { GlobalUnlock(handle_); }

void GlobalBlock::reset() {
    if (handle_) GlobalFree(handle_);
    handle_ = nullptr;
}

} // namespace orvotool
