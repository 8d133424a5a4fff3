/*
 * Reserves the requested pages plus one in a single mapping and then closes the last one, so the
 * two are sure to be adjacent.
 */
#include "support/guarded_memory.h"

#include <stdexcept>

#ifdef _WIN32
#  include <windows.h>
#else
#  include <sys/mman.h>
#  include <unistd.h>
#endif

namespace orvo::test {

GuardedPage::GuardedPage(std::size_t readablePages) {
#ifdef _WIN32
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    pageSize_ = info.dwPageSize;
    readableBytes_ = readablePages * pageSize_;
    void *p = VirtualAlloc(nullptr, readableBytes_ + pageSize_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    DWORD old = 0;
    if (!p || !VirtualProtect(static_cast<unsigned char *>(p) + readableBytes_, pageSize_, PAGE_NOACCESS, &old))
        throw std::runtime_error("cannot make a guarded page");
#else
    // The page size is asked for at run time, since protection applies to whole pages and systems
    // differ in their size.
    pageSize_ = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    readableBytes_ = readablePages * pageSize_;
    void *p = mmap(nullptr, readableBytes_ + pageSize_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED || mprotect(static_cast<unsigned char *>(p) + readableBytes_, pageSize_, PROT_NONE) != 0)
        throw std::runtime_error("cannot make a guarded page");
#endif
    first_ = static_cast<unsigned char *>(p);
    // The fill is not zero, so text placed without a terminator meets no stray one.
    std::memset(first_, 0x55, readableBytes_);
}

GuardedPage::~GuardedPage() {
#ifdef _WIN32
    // MEM_RELEASE requires a size of 0 and frees the whole reservation.
    VirtualFree(first_, 0, MEM_RELEASE);
#else
    munmap(first_, readableBytes_ + pageSize_);
#endif
}

} // namespace orvo::test
