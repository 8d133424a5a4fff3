#pragma once
// Test helpers over the Win32 names, for both builds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <orvocss/win32_api.h>

namespace orvo::test {

// Owns one movable global block (or none) and frees it when it goes.
class GlobalBlock {
public:
    GlobalBlock() = default;
    explicit GlobalBlock(HGLOBAL handle) : handle_(handle) {}
    // A new movable block holding a copy of bytes (exactly their size).
    static GlobalBlock fromBytes(const void *bytes, std::size_t size);
    static GlobalBlock fromBytes(const std::vector<std::uint8_t> &bytes) {
        return fromBytes(bytes.data(), bytes.size());
    }
    ~GlobalBlock() { reset(); }
    GlobalBlock(GlobalBlock &&other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    GlobalBlock &operator=(GlobalBlock &&other) noexcept;
    GlobalBlock(const GlobalBlock &) = delete;
    GlobalBlock &operator=(const GlobalBlock &) = delete;

    HGLOBAL get() const { return handle_; }
    // Where a call stores a new handle (the old one, if any, is freed first).
    HGLOBAL *out() {
        reset();
        return &handle_;
    }
    explicit operator bool() const { return handle_ != nullptr; }
    void reset(HGLOBAL handle = nullptr);
    HGLOBAL release() {
        HGLOBAL h = handle_;
        handle_ = nullptr;
        return h;
    }

    std::size_t size() const { return handle_ ? GlobalSize(handle_) : 0; }
    // A copy of the whole block (locked and unlocked again).
    std::vector<std::uint8_t> bytes() const;
    // The block as text up to its first zero byte.
    std::string text() const;

private:
    HGLOBAL handle_ = nullptr;
};

// A scratch file in the working directory, removed when the helper goes.
class TempFile {
public:
    explicit TempFile(const std::string &tag);
    ~TempFile();
    TempFile(const TempFile &) = delete;
    TempFile &operator=(const TempFile &) = delete;

    const std::string &path() const { return path_; }
    // Creates (or empties) the file and writes contents.
    void write(const std::string &contents) const;
    std::string read() const;
    // Opens the file for writing (positioned at `position`) or read only.
    HANDLE openForWrite(long position = 0) const;
    HANDLE openReadOnly() const;

private:
    std::string path_;
};

} // namespace orvo::test
