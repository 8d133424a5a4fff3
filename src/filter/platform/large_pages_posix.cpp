// Linux: transparent huge pages, asked for a range with madvise. The kernel
// backs each aligned 2 MB piece of an advised range that nothing has touched
// yet with one huge page, at its first fault. Elsewhere nothing is advised.
#include "filter/platform/platform.h"

#include <cstdint>

#include <sys/mman.h>

namespace orvo::platform {

#if defined(MADV_HUGEPAGE) && (defined(__x86_64__) || defined(__aarch64__))

namespace {
// The huge page size of both with 4 KB base pages, the kernel's default.
constexpr std::uintptr_t largePage = std::uintptr_t{2} << 20;
} // namespace

std::size_t largePageSize() { return largePage; }

void adviseLargePages(void *memory, std::size_t bytes) {
    const auto start = reinterpret_cast<std::uintptr_t>(memory);
    if (memory == nullptr || bytes < largePage || start > UINTPTR_MAX - bytes)
        return;
    // Only whole large pages inside the range: the pages at its ends may
    // hold the heap's neighbouring pieces, which are not the caller's.
    const std::uintptr_t first = (start + largePage - 1) & ~(largePage - 1);
    const std::uintptr_t end = (start + bytes) & ~(largePage - 1);
    if (first < end)
        madvise(reinterpret_cast<void *>(first), end - first, MADV_HUGEPAGE); // advice: a refusal changes nothing
}

#else

std::size_t largePageSize() { return 0; }

void adviseLargePages(void *, std::size_t) {}

#endif

} // namespace orvo::platform
