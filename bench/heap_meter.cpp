/*
 * Stands in for the C allocation functions, passes each call on to glibc's own entry points and
 * keeps two atomic totals, the bytes held now and the most held so far. A block is counted by its
 * usable size, which can be read again from the pointer alone on release, so no table of sizes is
 * needed. The heap functions read and reset these totals, and two more work on the kernel's
 * resident figures under /proc.
 */
#include "heap_meter.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <malloc.h>

extern "C" {
// Calling malloc by its normal name from the wrappers would lead back into them without end.
void *__libc_malloc(std::size_t);
void *__libc_calloc(std::size_t, std::size_t);
void *__libc_realloc(void *, std::size_t);
void *__libc_memalign(std::size_t, std::size_t);
void __libc_free(void *);
}

namespace {

// Both start as constants, so they are ready for allocations made before any constructor runs.
std::atomic<std::size_t> current{0};
std::atomic<std::size_t> peak{0};

void raisePeak(std::size_t level)
{
    std::size_t seen = peak.load(std::memory_order_relaxed);
    // A failed exchange reloads seen, so the loop ends once another thread has stored a peak at
    // least as high.
    while (level > seen && !peak.compare_exchange_weak(seen, level, std::memory_order_relaxed)) {
    }
}

void *counted(void *p)
{
    // fetch_add returns the total before the addition, hence the second size: with 1000 held, a
    // block of 64 gives a level of 1064.
    if (p)
        raisePeak(current.fetch_add(malloc_usable_size(p), std::memory_order_relaxed) + malloc_usable_size(p));
    return p;
}

void uncount(void *p)
{
    if (p)
        current.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
}

} // namespace

extern "C" {

void *malloc(std::size_t size) { return counted(__libc_malloc(size)); }
void *calloc(std::size_t count, std::size_t size) { return counted(__libc_calloc(count, size)); }
void *memalign(std::size_t alignment, std::size_t size) { return counted(__libc_memalign(alignment, size)); }
void *aligned_alloc(std::size_t alignment, std::size_t size) { return memalign(alignment, size); }
int posix_memalign(void **out, std::size_t alignment, std::size_t size)
{
    void *p = memalign(alignment, size);
    if (!p)
        return ENOMEM;
    *out = p;
    return 0;
}
void *valloc(std::size_t size) { return memalign(4096, size); }

void free(void *p)
{
    // The size has to be read while the block is still allocated.
    uncount(p);
    __libc_free(p);
}

void *realloc(void *old, std::size_t size)
{
    if (!old)
        return malloc(size);
    if (size == 0) {
        free(old);
        return nullptr;
    }
    // Read before the call, because the old block may be gone after it.
    const std::size_t oldSize = malloc_usable_size(old);
    void *p = __libc_realloc(old, size);
    // A failed realloc leaves the old block alive, so its count stays.
    if (!p)
        return nullptr;
    const std::size_t newSize = malloc_usable_size(p);
    // A moving realloc held both blocks while it copied.
    if (p != old)
        raisePeak(current.load(std::memory_order_relaxed) + newSize);
    // Taking the old size off first keeps a resize in place from counting twice: 1000 held and a
    // block going from 100 to 300 gives 900, then 1200.
    current.fetch_sub(oldSize, std::memory_order_relaxed);
    raisePeak(current.fetch_add(newSize, std::memory_order_relaxed) + newSize);
    return p;
}

} // extern "C"

namespace orvo::bench::heap {

std::size_t currentBytes() { return current.load(); }
std::size_t peakBytes() { return peak.load(); }
void resetPeak() { peak.store(current.load()); }

std::size_t residentPeakBytes()
{
    std::FILE *status = std::fopen("/proc/self/status", "r");
    if (!status)
        return 0;
    char line[256];
    std::size_t kb = 0;
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, "VmHWM:", 6) == 0) {
            kb = std::strtoull(line + 6, nullptr, 10);
            break;
        }
    std::fclose(status);
    return kb * 1024;
}

bool resetResidentPeak()
{
    std::FILE *refs = std::fopen("/proc/self/clear_refs", "w");
    if (!refs)
        return false;
    const bool ok = std::fputs("5", refs) >= 0;
    // fputs may just fill the buffer, so the write can still fail in fclose; closing comes first
    // in the test so that it happens either way.
    return std::fclose(refs) == 0 && ok;
}

} // namespace orvo::bench::heap
