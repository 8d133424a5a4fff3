#pragma once
// Movable global memory blocks, the way a host passes them to the filter: the
// Win32 names on Windows, and natively the same names from the platform
// emulation library, which the filter shares with the tool.
#include <cstdint>
#include <vector>

#include <orvocss/win32_api.h>

namespace orvotool {

// Owns one block and frees it.
class GlobalBlock {
public:
    GlobalBlock() = default;
    explicit GlobalBlock(HGLOBAL handle) : handle_(handle) {}
    ~GlobalBlock() { reset(); }
    GlobalBlock(const GlobalBlock &) = delete;
    GlobalBlock &operator=(const GlobalBlock &) = delete;
    GlobalBlock(GlobalBlock &&other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    GlobalBlock &operator=(GlobalBlock &&other) noexcept {
        if (this != &other) {
            reset();
            handle_ = other.handle_;
            other.handle_ = nullptr;
        }
        return *this;
    }

    // A new block holding a copy of bytes; throws ToolError when no memory.
    static GlobalBlock copyOf(const std::vector<std::uint8_t> &bytes);
    static GlobalBlock copyOf(const void *bytes, std::size_t size);

    HGLOBAL get() const { return handle_; }
    // The first size bytes (all of the block when size is -1); throws
    // ToolError when the block cannot be locked.
    std::vector<std::uint8_t> bytes(std::size_t size = static_cast<std::size_t>(-1)) const;
    void reset();

private:
    HGLOBAL handle_ = nullptr;
};

// A block locked for reading in place, unlocked again when this goes.
class LockedBlock {
public:
    // Throws ToolError when the block cannot be locked.
    explicit LockedBlock(const GlobalBlock &block);
    ~LockedBlock();
    LockedBlock(const LockedBlock &) = delete;
    LockedBlock &operator=(const LockedBlock &) = delete;

    const std::uint8_t *data() const { return data_; }
    std::size_t size() const { return size_; }

private:
    HGLOBAL handle_;
    const std::uint8_t *data_;
    std::size_t size_;
};

} // namespace orvotool
