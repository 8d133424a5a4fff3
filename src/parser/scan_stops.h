#pragma once
// The scanner's search for the next byte that needs more than "step over it":
// a byte that ends what is being collected, and the start of anything that
// skipComments may act on ("/*", "<!" and "-->"; whether a marker really is
// skipped depends on what is left of the text, so these are candidates that
// the caller judges exactly). Sixteen bytes at a time where SSE2 is there.
#include <cstddef>
#include <string_view>

namespace orvo {

enum class ScanStops {
    SelectorText,         // "{", ";" and "@"
    BlockText,            // "}"
    SelectorTextControls, // the same, and control bytes (0 to 31 and 127)
    BlockTextControls,
};

// The search for one set of stops (see findScanStop).
template <ScanStops stops> std::size_t findScanStopOf(std::string_view text, std::size_t from);

// The first position from `from` on holding a stop, or text.size(). Callers
// name their stops as constants, so the choice is made where they call.
inline std::size_t findScanStop(std::string_view text, std::size_t from, ScanStops stops) {
    switch (stops) {
    case ScanStops::SelectorText: return findScanStopOf<ScanStops::SelectorText>(text, from);
    case ScanStops::BlockText: return findScanStopOf<ScanStops::BlockText>(text, from);
    case ScanStops::SelectorTextControls: return findScanStopOf<ScanStops::SelectorTextControls>(text, from);
    case ScanStops::BlockTextControls: return findScanStopOf<ScanStops::BlockTextControls>(text, from);
    }
    return text.size();
}

} // namespace orvo
