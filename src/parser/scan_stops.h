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

// The first position from `from` on holding a stop, or text.size().
std::size_t findScanStop(std::string_view text, std::size_t from, ScanStops stops);

} // namespace orvo
