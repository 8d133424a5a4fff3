/*
 * Moves test data in and out of global memory blocks and scratch files through Win32 calls. A
 * block's bytes are touched only between lock and unlock and handed back as copies, so no pointer
 * outlives its lock. The file methods open the path afresh on each call. Handles from the two open
 * methods belong to the caller, and on Windows must be closed before the helper goes, or the file
 * cannot be deleted.
 */
#include "support/global_block.h"

#include <atomic>
#include <cstring>
#include <stdexcept>

namespace orvo::test {

GlobalBlock GlobalBlock::fromBytes(const void *bytes, std::size_t size) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (!h)
        throw std::runtime_error("GlobalAlloc failed");
    // An empty vector may pass a null pointer, and locking a zero-byte block can return null,
    // which would look like a failure.
    if (size) {
        void *p = GlobalLock(h);
        if (!p) {
            // No GlobalBlock owns h yet, so the throw would leak it.
            GlobalFree(h);
            throw std::runtime_error("GlobalLock failed");
        }
        std::memcpy(p, bytes, size);
        GlobalUnlock(h);
    }
    return GlobalBlock(h);
}

GlobalBlock &GlobalBlock::operator=(GlobalBlock &&other) noexcept {
    // On a self-move reset() would keep the handle and the next line would then drop it unfreed.
    if (this != &other) {
        reset(other.handle_);
        other.handle_ = nullptr;
    }
    return *this;
}

void GlobalBlock::reset(HGLOBAL handle) {
    // Freeing the handle that is being set again would leave handle_ dangling.
    if (handle_ && handle_ != handle)
        GlobalFree(handle_);
    handle_ = handle;
}

std::vector<std::uint8_t> GlobalBlock::bytes() const {
    std::vector<std::uint8_t> copy(size());
    if (copy.empty())
        return copy;
    const void *p = GlobalLock(handle_);
    if (!p)
        throw std::runtime_error("GlobalLock failed");
    std::memcpy(copy.data(), p, copy.size());
    GlobalUnlock(handle_);
    return copy;
}

std::string GlobalBlock::text() const {
    std::vector<std::uint8_t> all = bytes();
    std::size_t n = 0;
    // The size bound ends the scan in a block without a zero byte, which then comes back whole.
    while (n < all.size() && all[n] != 0)
        ++n;
    return std::string(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(n));
}

namespace {
// With the process id this keeps names apart between helpers and between test processes running at
// once.
std::atomic<int> tempCounter{0};
}

TempFile::TempFile(const std::string &tag)
    : path_("orvocss-test-" + tag + "-" + std::to_string(GetCurrentProcessId()) + "-" +
            std::to_string(tempCounter.fetch_add(1)) + ".tmp") {
    // The file must exist from the start, because read() and both open methods use OPEN_EXISTING.
    write("");
}

TempFile::~TempFile() { DeleteFileA(path_.c_str()); }

void TempFile::write(const std::string &contents) const {
    HANDLE h = CreateFileA(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot create " + path_);
    DWORD written = 0;
    BOOL ok = WriteFile(h, contents.data(), static_cast<DWORD>(contents.size()), &written, nullptr);
    CloseHandle(h);
    // A short write counts as a failure too.
    if (!ok || written != contents.size())
        throw std::runtime_error("cannot write " + path_);
}

std::string TempFile::read() const {
    HANDLE h = CreateFileA(path_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot open " + path_);
    std::string contents;
    char chunk[4096];
    DWORD got = 0;
    // A successful read of zero bytes marks the end of the file.
    while (ReadFile(h, chunk, sizeof chunk, &got, nullptr) && got > 0)
        contents.append(chunk, got);
    CloseHandle(h);
    return contents;
}

HANDLE TempFile::openForWrite(long position) const {
    HANDLE h = CreateFileA(path_.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot open " + path_);
    SetFilePointer(h, position, nullptr, FILE_BEGIN);
    return h;
}

HANDLE TempFile::openReadOnly() const {
    HANDLE h = CreateFileA(path_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot open " + path_);
    return h;
}

} // namespace orvo::test
