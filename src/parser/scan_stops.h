#pragma once
// The scanner's search for the next byte that needs more than "step over it":
// a byte that ends what is being collected, and the start of anything that
// skipComments may act on ("/*", "<!" and "-->"; whether a marker really is
// skipped depends on what is left of the text, so these are candidates that
// the caller judges exactly). Sixteen bytes at a time where SSE2 is there.
//
// The search is inline where the scanner calls it, twice for nearly every
// rule: most searches end in their first look, and a call would cost about
// as much as the look. Candidates that stop nothing are rare and judged out
// of line.
#include <cstddef>
#include <cstdint>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    static bool isStop(char c) {
        if (Controls && isControlByte(c))
            return true;
        return Block ? c == '}' : (c == '{' || c == ';' || c == '@' || c == '}');
    }
    // A stop, or "/", "<" or ">": a byte worth a closer look.
    static bool mayStop(char c) { return isStop(c) || c == '/' || c == '<' || c == '>'; }
};

// The first byte from i on that is a stop byte or a comment or marker
// candidate ("/", "<" or ">"), or text.size().
template <bool Block, bool Controls>
[[gnu::always_inline]] inline std::size_t nextFound(std::string_view text, std::size_t i) {
    const std::size_t size = text.size();
#if defined(__SSE2__)
    // Sixteen bytes at a time, two such looks per turn while the text is
    // long enough.
    const char *data = text.data();
    const auto hits = [&](std::size_t at) {
        const auto is = [](__m128i v, char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + at));
        // "<" and ">" differ in one bit only, and so do ";" and "{".
        __m128i hit = _mm_or_si128(is(v, '/'), is(_mm_or_si128(v, _mm_set1_epi8(2)), '>'));
        hit = _mm_or_si128(hit, is(v, '}'));
        if constexpr (!Block)
            hit = _mm_or_si128(hit, _mm_or_si128(is(_mm_or_si128(v, _mm_set1_epi8(0x40)), '{'), is(v, '@')));
        if constexpr (Controls) {
            const __m128i controlTop = _mm_set1_epi8(31);
            hit = _mm_or_si128(hit, _mm_or_si128(_mm_cmpeq_epi8(_mm_max_epu8(v, controlTop), controlTop),
                                                 is(v, 127)));
        }
        return static_cast<unsigned>(_mm_movemask_epi8(hit));
    };
    for (; i + 32 <= size; i += 32)
        if (const std::uint32_t mask = hits(i) | hits(i + 16) << 16; mask != 0)
            return i + static_cast<std::size_t>(__builtin_ctz(mask));
    for (; i + 16 <= size; i += 16)
        if (const std::uint32_t mask = hits(i); mask != 0)
            return i + static_cast<std::size_t>(__builtin_ctz(mask));
#endif
    for (; i < size; ++i)
        if (Stops<Block, Controls>::mayStop(text[i]))
            return i;
    return size;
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
