// The replaceable global allocation functions of the native build: malloc (or
// aligned_alloc for the over-aligned forms, which the filter's large blocks
// use) and free, with the calling thread's heap fault plan and accounting
// (see win32_emulation.h).
//
// Part of the emulation library, they replace the standard ones for the
// whole process, unless the program itself defines operator new: a
// sanitizer's runtime does (ASan's, weakly). A program that needs heap faults
// under a sanitizer compiles this file into itself; its strong definitions
// then take precedence over the sanitizer's, and every allocation still
// reaches malloc and free, which the sanitizer watches.
#include <cstddef>
#include <new>

#include "filter/platform/heap_hooks.h"

using orvo::emulation::detail::heapAllocate;
using orvo::emulation::detail::heapAllocateAligned;
using orvo::emulation::detail::heapRelease;

ORVO_EMU_API void *operator new(std::size_t size) {
    if (void *p = heapAllocate(size))
        return p;
    // Inside runConversion this lands in catch (...), so heap exhaustion ends the call with
    // Failure (9), not OutOfMemory (3).
    throw std::bad_alloc();
}
ORVO_EMU_API void *operator new[](std::size_t size) {
    if (void *p = heapAllocate(size))
        return p;
    throw std::bad_alloc();
}
// Null goes straight to the caller: new (std::nothrow) then skips the constructor and yields null.
ORVO_EMU_API void *operator new(std::size_t size, const std::nothrow_t &) noexcept { return heapAllocate(size); }
ORVO_EMU_API void *operator new[](std::size_t size, const std::nothrow_t &) noexcept { return heapAllocate(size); }
ORVO_EMU_API void operator delete(void *p) noexcept { heapRelease(p); }
ORVO_EMU_API void operator delete[](void *p) noexcept { heapRelease(p); }
ORVO_EMU_API void operator delete(void *p, std::size_t) noexcept { heapRelease(p); }
ORVO_EMU_API void operator delete[](void *p, std::size_t) noexcept { heapRelease(p); }
// The language calls the nothrow deletes itself when a constructor throws after new (std::nothrow)
// got its memory.
ORVO_EMU_API void operator delete(void *p, const std::nothrow_t &) noexcept { heapRelease(p); }
ORVO_EMU_API void operator delete[](void *p, const std::nothrow_t &) noexcept { heapRelease(p); }

// Chosen for types aligned beyond the default of plain new: alignas(64) arrives here as alignment
// 64. Size goes first, the reverse of aligned_alloc; both are std::size_t, so swapped arguments
// would still compile.
ORVO_EMU_API void *operator new(std::size_t size, std::align_val_t alignment) {
    if (void *p = heapAllocateAligned(size, static_cast<std::size_t>(alignment)))
        return p;
    throw std::bad_alloc();
}
ORVO_EMU_API void *operator new[](std::size_t size, std::align_val_t alignment) {
    if (void *p = heapAllocateAligned(size, static_cast<std::size_t>(alignment)))
        return p;
    throw std::bad_alloc();
}
ORVO_EMU_API void *operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t &) noexcept {
    return heapAllocateAligned(size, static_cast<std::size_t>(alignment));
}
ORVO_EMU_API void *operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t &) noexcept {
    return heapAllocateAligned(size, static_cast<std::size_t>(alignment));
}
// The alignment only selects the overload; releasing the block does not need it.
ORVO_EMU_API void operator delete(void *p, std::align_val_t) noexcept { heapRelease(p); }
ORVO_EMU_API void operator delete[](void *p, std::align_val_t) noexcept { heapRelease(p); }
ORVO_EMU_API void operator delete(void *p, std::size_t, std::align_val_t) noexcept { heapRelease(p); }
ORVO_EMU_API void operator delete[](void *p, std::size_t, std::align_val_t) noexcept { heapRelease(p); }
ORVO_EMU_API void operator delete(void *p, std::align_val_t, const std::nothrow_t &) noexcept { heapRelease(p); }
ORVO_EMU_API void operator delete[](void *p, std::align_val_t, const std::nothrow_t &) noexcept { heapRelease(p); }
