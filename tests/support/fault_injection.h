#pragma once
// Native only: scoped fault plans and heap accounting over the emulation's
// controls. Tests that use them skip under Windows (ORVO_SKIP_WITHOUT_FAULTS).
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

namespace orvo::test {

// Notes the global blocks and locks that exist now; expectUnchanged() checks
// that none were added since (native only: Windows keeps no such count).
class HandleCensus {
public:
    HandleCensus();
    void expectUnchanged() const;

private:
    std::size_t handles_ = 0;
    std::size_t locks_ = 0;
};

} // namespace orvo::test

#ifdef _WIN32
#  define ORVO_SKIP_WITHOUT_FAULTS() GTEST_SKIP() << "fault injection exists only in the native build"
#  define ORVO_SKIP_WITHOUT_HEAP_HOOKS() GTEST_SKIP() << "fault injection exists only in the native build"
#else
#  include "filter/platform/win32_emulation.h"
#  define ORVO_SKIP_WITHOUT_FAULTS() static_cast<void>(0)
#  define ORVO_SKIP_WITHOUT_HEAP_HOOKS()                                                                   \
      do {                                                                                                 \
          if (!orvo::emulation::heapHooksActive())                                                         \
              GTEST_SKIP() << "another operator new (a sanitizer's) replaced the emulation's heap hooks"; \
      } while (0)

namespace orvo::test {

// Sets one fault plan for its lifetime (and clears every plan when it goes).
class FaultGuard {
public:
    FaultGuard(emulation::Operation op, std::uint64_t k,
               emulation::FaultMode mode = emulation::FaultMode::OnlyKth) {
        emulation::clearAllFaults();
        emulation::setFault(op, k, mode);
    }
    ~FaultGuard() { emulation::clearAllFaults(); }
    FaultGuard(const FaultGuard &) = delete;
    FaultGuard &operator=(const FaultGuard &) = delete;
};

// Heap accounting on this thread for its lifetime.
class HeapTracker {
public:
    HeapTracker() { emulation::armHeapTracking(); }
    ~HeapTracker() { emulation::disarmHeapTracking(); }
    long balance() const { return emulation::heapBalance(); }
    HeapTracker(const HeapTracker &) = delete;
    HeapTracker &operator=(const HeapTracker &) = delete;
};

} // namespace orvo::test
#endif
