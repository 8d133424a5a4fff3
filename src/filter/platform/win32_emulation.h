#pragma once
// Control over the native build's Win32 emulation (orvocss_win32emu), for
// tests, fuzzers and benchmarks. Native only: Windows has no such switches.
//
// Fault plans and heap accounting are per thread, so a test that drives one
// call on its own thread is not disturbed by work on other threads.
#ifdef _WIN32
#  error "win32_emulation.h is the native build's test control; it has no Windows counterpart"
#endif
#include <cstddef>
#include <cstdint>
#include <vector>

#include <orvocss/win32_api.h>

namespace orvo::emulation {

// Screen resolution reported by GetDeviceCaps(LOGPIXELSX/LOGPIXELSY); 96 by default.
ORVO_EMU_API void setScreenDpi(int dpi);
ORVO_EMU_API int screenDpi();

// System colours (GetSysColor) start as the Windows defaults.
ORVO_EMU_API void setSystemColour(int index, DWORD colour);
ORVO_EMU_API void resetSystemColours();

// Every SetCursor of the calling thread, in order (the cursors set).
ORVO_EMU_API std::vector<HCURSOR> cursorHistory();
ORVO_EMU_API void clearCursorHistory();
// The cursor LoadCursorA(nullptr, IDC_WAIT) returns.
ORVO_EMU_API HCURSOR waitCursor();

// Global memory blocks that exist, and locks held on them, process-wide.
ORVO_EMU_API std::size_t liveGlobalHandles();
ORVO_EMU_API std::size_t liveGlobalLocks();

// Fault injection. Operations are counted on the calling thread from the
// moment a plan is set; the k-th (from 1) fails, or, in FromKth mode, the
// k-th and every later one.
enum class Operation {
    GlobalAlloc,   // GlobalAlloc returns null
    GlobalReAlloc, // GlobalReAlloc returns null, the old block stays valid
    GlobalLock,    // GlobalLock returns null
    HeapAlloc,     // operator new throws std::bad_alloc (nothrow forms: null)
    FileWrite,     // WriteFile succeeds but writes fewer bytes than asked
    Count_
};
enum class FaultMode { OnlyKth, FromKth };

ORVO_EMU_API void setFault(Operation op, std::uint64_t k, FaultMode mode = FaultMode::OnlyKth);
ORVO_EMU_API void clearFault(Operation op);
ORVO_EMU_API void clearAllFaults();
// Operations of that kind seen on this thread since its plan was set (or
// since clearAllFaults), failed ones included.
ORVO_EMU_API std::uint64_t operationCount(Operation op);
// Starts counting op on this thread without failing anything.
ORVO_EMU_API void countOperations(Operation op);

// Heap accounting on the calling thread: while armed, every operator new adds
// one and every operator delete of a non-null pointer takes one away.
ORVO_EMU_API void armHeapTracking();
ORVO_EMU_API void disarmHeapTracking();
ORVO_EMU_API long heapBalance();

// False when the OS does not let us probe our own memory (process_vm_readv
// refused): the probes then take every non-null pointer as good, and text
// lengths read the text directly.
ORVO_EMU_API bool pointerProbesActive();

// False when another operator new (e.g. a sanitizer's) took precedence over
// ours, so heap faults and heap accounting do not work in this process; a
// program that compiles heap_hooks.cpp into itself has ours first.
ORVO_EMU_API bool heapHooksActive();

} // namespace orvo::emulation
