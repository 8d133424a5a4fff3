/*
 * Counts what a call leaves behind in the emulation and passes fault plans on to it. A caller
 * takes one snapshot before and one after the call and lets excessOver subtract them. The fault
 * state here is thread-local, so arming, the tested call and the fault queries belong on one
 * thread, with the queries before disarmFaults, after which they answer false and 0. The _WIN32
 * branch replaces all this with stubs whose snapshots count as unmeasured.
 */
#include "emulation_probe.h"

#ifndef _WIN32
#  include "filter/platform/win32_emulation.h"
#endif

namespace orvo::rel {

std::string EmulationSnapshot::excessOver(const EmulationSnapshot &before, std::size_t resultBlocks) const {
    std::string out;
    if (!measured || !before.measured) return out;
    auto note = [&](const char *what, long long extra) {
        if (extra != 0) out += (out.empty() ? "" : ", ") + std::to_string(extra) + " " + what;
    };
    // Signed arithmetic lets a count that fell show as negative, which is reported too. Going from
    // 5 to 7 blocks with one result block yields "1 global blocks".
    note("global blocks", static_cast<long long>(handles) - static_cast<long long>(before.handles) -
                              static_cast<long long>(resultBlocks));
    note("global locks", static_cast<long long>(locks) - static_cast<long long>(before.locks));
    // A handed-over block also costs the emulation heap blocks of its own; at a cost of 2, growth
    // by 2 for one result block leaves nothing to report.
    note("heap blocks", heap - before.heap - static_cast<long>(resultBlocks) * heapBlocksPerGlobalBlock());
    return out.empty() ? out : "left over: " + out;
}

#ifdef _WIN32

EmulationSnapshot emulationSnapshot() { return {}; }
bool heapTracked() { return false; }
long heapBlocksPerGlobalBlock() { return 0; }
bool faultInjectionAvailable(FaultSite) { return false; }
void armFault(FaultSite, std::size_t, FaultMode) {}
void disarmFaults() {}
bool faultFired() { return false; }
std::size_t faultOperationsSeen() { return 0; }

#else

namespace {

namespace emu = orvo::emulation;

emu::Operation operationOf(FaultSite site) {
    switch (site) {
    case FaultSite::GlobalAlloc: return emu::Operation::GlobalAlloc;
    case FaultSite::GlobalReAlloc: return emu::Operation::GlobalReAlloc;
    case FaultSite::GlobalLock: return emu::Operation::GlobalLock;
    case FaultSite::Heap: return emu::Operation::HeapAlloc;
    case FaultSite::FileWrite: return emu::Operation::FileWrite;
    }
    return emu::Operation::GlobalAlloc;
}

thread_local bool armed = false;
thread_local long globalBlockHeapCost = 0;
thread_local FaultSite armedSite = FaultSite::GlobalAlloc;
thread_local std::size_t armedK = 0;

// Heap accounting starts on a thread's first snapshot. The handle table is
// grown first, so that later calls never make it rehash (a rehash would keep
// a new bucket array and look like a leak).
bool startHeapTracking() {
    if (!emu::heapHooksActive()) return false;
    {
        // All blocks are live together before the first is freed; freeing each one at once would
        // not make the table grow.
        std::size_t n = 4096;
        std::vector<HGLOBAL> warm(n);
        for (HGLOBAL &h : warm) h = GlobalAlloc(GMEM_MOVEABLE, 1);
        for (HGLOBAL h : warm) GlobalFree(h);
    }
    emu::armHeapTracking();
    // What the emulation itself keeps on the heap for one live global block.
    long before = emu::heapBalance();
    HGLOBAL probe = GlobalAlloc(GMEM_MOVEABLE, 16);
    // Read while the probe block is still live, since after GlobalFree its cost would no longer
    // show.
    globalBlockHeapCost = emu::heapBalance() - before;
    GlobalFree(probe);
    return true;
}

} // namespace

bool heapTracked() {
    // The initializer runs once per thread, so the first answer, false included, holds for that
    // thread's life.
    thread_local bool tracked = startHeapTracking();
    return tracked;
}

long heapBlocksPerGlobalBlock() { return heapTracked() ? globalBlockHeapCost : 0; }

EmulationSnapshot emulationSnapshot() {
    EmulationSnapshot s;
    s.measured = true;
    s.heap = heapTracked() ? emu::heapBalance() : 0;
    s.handles = emu::liveGlobalHandles();
    s.locks = emu::liveGlobalLocks();
    return s;
}

bool faultInjectionAvailable(FaultSite site) { return site != FaultSite::Heap || heapTracked(); }

void armFault(FaultSite site, std::size_t k, FaultMode mode) {
    emu::clearAllFaults();
    emu::setFault(operationOf(site), k, mode == FaultMode::Once ? emu::FaultMode::OnlyKth : emu::FaultMode::FromKth);
    armed = true;
    armedSite = site;
    armedK = k;
}

void disarmFaults() {
    emu::clearAllFaults();
    armed = false;
}

std::size_t faultOperationsSeen() { return armed ? emu::operationCount(operationOf(armedSite)) : 0; }
// Derived from the count: with k 3, two operations seen mean no and three mean yes; k 0 counts as
// not fired.
bool faultFired() { return armed && armedK != 0 && faultOperationsSeen() >= armedK; }

#endif

const char *siteName(FaultSite site) {
    switch (site) {
    case FaultSite::GlobalAlloc: return "GlobalAlloc";
    case FaultSite::GlobalReAlloc: return "GlobalReAlloc";
    case FaultSite::GlobalLock: return "GlobalLock";
    case FaultSite::Heap: return "Heap";
    case FaultSite::FileWrite: return "FileWrite";
    }
    return "?";
}

} // namespace orvo::rel
