#pragma once
// The native platform emulation seen from the reliability tests: what a call
// leaves behind (live global blocks, locks, heap blocks) and fault
// injection. Under Windows (the real DLL under Wine) nothing can be counted
// or injected: snapshots are all zero and faultInjectionAvailable() is false.
#include <cstddef>
#include <string>

namespace orvo::rel {

struct EmulationSnapshot {
    std::size_t handles = 0; // live global blocks, process-wide
    std::size_t locks = 0;   // outstanding global locks, process-wide
    long heap = 0;           // heap blocks allocated and not freed on this thread (0 when not tracked)
    bool measured = false;   // false where nothing can be counted (Windows)

    // Empty when this snapshot, taken after a call, shows only what the call
    // handed over (resultBlocks global blocks) beyond `before`; otherwise
    // what is left over.
    std::string excessOver(const EmulationSnapshot &before, std::size_t resultBlocks = 0) const;
    bool leavesNothingOver(const EmulationSnapshot &before) const { return excessOver(before).empty(); }
};

// Heap blocks are tracked on the calling thread only where the emulation's
// operator new is in force (not under ASan, which brings its own).
EmulationSnapshot emulationSnapshot();
bool heapTracked();
// Heap blocks the emulation itself keeps for each live global block.
long heapBlocksPerGlobalBlock();

// Which operations a fault hits, counted from 1 after armFault.
enum class FaultSite { GlobalAlloc, GlobalReAlloc, GlobalLock, Heap, FileWrite };
enum class FaultMode { Once, FromThenOn };

// Global faults exist natively; heap faults only where heapTracked().
bool faultInjectionAvailable(FaultSite site);
void armFault(FaultSite site, std::size_t k, FaultMode mode);
void disarmFaults();
// Whether the armed fault happened, and how many operations of its kind ran.
bool faultFired();
std::size_t faultOperationsSeen();

const char *siteName(FaultSite site);

} // namespace orvo::rel
