#pragma once
// What the replaceable operator new and delete of heap_hooks.cpp call: the
// emulation's heap, which takes the calling thread's heap fault plan and
// accounting into account (see win32_emulation.h) and then uses malloc and
// free. Exported, so that a program may compile heap_hooks.cpp into itself:
// its definitions then come before any other (a sanitizer's included).
#include <cstddef>

#include <orvocss/win32_api.h>

namespace orvo::emulation::detail {
ORVO_EMU_API void *heapAllocate(std::size_t size) noexcept;
ORVO_EMU_API void *heapAllocateAligned(std::size_t size, std::size_t alignment) noexcept;
ORVO_EMU_API void heapRelease(void *p) noexcept;
} // namespace orvo::emulation::detail
