#pragma once
// Counts the bytes the whole process holds in the C heap (malloc and
// everything built on it: operator new, the emulated global memory blocks),
// by standing in for glibc's malloc family in this executable. Linked only
// into the memory tool, never into the timed benchmarks.
#include <cstddef>

namespace orvo::bench::heap {

std::size_t currentBytes();
std::size_t peakBytes();
// Starts a new peak at the current level.
void resetPeak();

// The resident-set high-water mark (VmHWM) in bytes, and its reset
// (/proc/self/clear_refs); 0 / false where the system does not offer them.
std::size_t residentPeakBytes();
bool resetResidentPeak();

} // namespace orvo::bench::heap
