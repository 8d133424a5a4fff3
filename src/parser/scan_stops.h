#pragma once
// The scanner's search for the next byte that needs more than "step over it":
// a byte that ends what is being collected, and the start of anything that
// skipComments may act on ("/*", "<!" and "-->"; whether a marker really is
// skipped depends on what is left of the text, so these are candidates that
// the caller judges exactly). The search itself is byte_search's.
//
// The search is inline where the scanner calls it, twice for nearly every
// rule: most searches end in their first look, and a call would cost about
// as much as the look. Candidates that stop nothing are rare and judged out
// of line.
#include <cstddef>
#include <string_view>

#include "model/byte_search.h"
#include "parser/text_classes.h"

namespace orvo {

enum class ScanStops {
    SelectorText,         // "{", ";", "@" and "}" (which closes nothing between rules)
    BlockText,            // "}"
    SelectorTextControls, // the same, and control bytes (0 to 31 and 127)
    BlockTextControls,
};

namespace stop_search {

template <bool Block, bool Controls> struct Stops {
    static constexpr bool isStop(char c) {
        if (Controls && isControlByte(c))
            return true;
        return Block ? c == '}' : (c == '{' || c == ';' || c == '@' || c == '}');
    }
    // A stop, or "/", "<" or ">": a byte worth a closer look.
    static constexpr bool mayStop(char c) { return isStop(c) || c == '/' || c == '<' || c == '>'; }
};

// The first byte from i on that is a stop byte or a comment or marker
// candidate ("/", "<" or ">"), or text.size().
template <bool Block, bool Controls>
[[gnu::always_inline]] inline std::size_t nextFound(std::string_view text, std::size_t i) {
    return byte_search::findInClass<Stops<Block, Controls>::mayStop>(text, i);
}

// The first stop from the candidate at `at` on (a "/", "<" or ">" found
// after from), judging each candidate in turn. Out of line: the search that
// calls it then calls nothing on its way.
template <bool Block, bool Controls>
[[gnu::noinline]] std::size_t judgeOnFrom(std::string_view text, std::size_t from, std::size_t at);

// "/", "<" and ">" are rare in a text that holds no comment, so nearly
// always the first byte found is a stop byte (or there is none): told at once.
template <bool Block, bool Controls>
[[gnu::always_inline]] inline std::size_t find(std::string_view text, std::size_t from) {
    const std::size_t at = nextFound<Block, Controls>(text, from);
    if (at == text.size() || Stops<Block, Controls>::isStop(text[at]))
        return at;
    return judgeOnFrom<Block, Controls>(text, from, at);
}

} // namespace stop_search

// The search for one set of stops (see findScanStop).
template <ScanStops stops>
[[gnu::always_inline]] inline std::size_t findScanStopOf(std::string_view text, std::size_t from) {
    constexpr bool block = stops == ScanStops::BlockText || stops == ScanStops::BlockTextControls;
    constexpr bool controls = stops == ScanStops::SelectorTextControls || stops == ScanStops::BlockTextControls;
    return stop_search::find<block, controls>(text, from);
}

// The first position from `from` on holding a stop, or text.size(). Callers
// name their stops as constants, so the choice is made where they call.
[[gnu::always_inline]] inline std::size_t findScanStop(std::string_view text, std::size_t from, ScanStops stops) {
    switch (stops) {
    case ScanStops::SelectorText: return findScanStopOf<ScanStops::SelectorText>(text, from);
    case ScanStops::BlockText: return findScanStopOf<ScanStops::BlockText>(text, from);
    case ScanStops::SelectorTextControls: return findScanStopOf<ScanStops::SelectorTextControls>(text, from);
    case ScanStops::BlockTextControls: return findScanStopOf<ScanStops::BlockTextControls>(text, from);
    }
    return text.size();
}

} // namespace orvo
