#include "parser/scan_stops.h"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "parser/text_classes.h"

namespace orvo {

namespace {

template <bool Block, bool Controls> struct Stops {
    static bool isStop(char c) {
        if (Controls && isControlByte(c))
            return true;
        return Block ? c == '}' : (c == '{' || c == ';' || c == '@');
    }
    // A stop, or "/", "<" or ">": a byte worth a closer look.
    static bool mayStop(char c) { return isStop(c) || c == '/' || c == '<' || c == '>'; }
};

constexpr std::size_t none = static_cast<std::size_t>(-1);

// Where the stop that the byte at i makes starts: i for a stop byte, "/*"
// and "<!", two before i for the ">" of "-->" (never before from); none for
// a byte that stops nothing.
template <class S> std::size_t judge(std::string_view text, std::size_t from, std::size_t i) {
    const char c = text[i];
    if (S::isStop(c))
        return i;
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    if ((c == '/' && next == '*') || (c == '<' && next == '!'))
        return i;
    if (c == '>' && i >= from + 2 && text[i - 1] == '-' && text[i - 2] == '-')
        return i - 2;
    return none;
}

template <bool Block, bool Controls> std::size_t find(std::string_view text, std::size_t from, std::size_t i);

// The first stop from the candidate at `at` on ("/", "<" or ">" that is no
// stop byte itself): rare, so out of the searching loops, which then call
// nothing on their own way and keep all they hold in scratch registers.
template <bool Block, bool Controls>
[[gnu::noinline]] std::size_t judgeThenFind(std::string_view text, std::size_t from, std::size_t at) {
    if (const std::size_t start = judge<Stops<Block, Controls>>(text, from, at); start != none)
        return start;
    return find<Block, Controls>(text, from, at + 1);
}

// The first stop from i on; a "-->" is judged to start no sooner than from.
template <bool Block, bool Controls> std::size_t find(std::string_view text, std::size_t from, std::size_t i) {
    using S = Stops<Block, Controls>;
    const std::size_t size = text.size();
#if defined(__SSE2__)
    // Sixteen bytes at a time, two such looks per turn while the text is
    // long enough: the bytes worth a closer look are found at once, and the
    // first of them judged. "/", "<" and ">" are rare in a text that holds
    // no comment, so nearly every look finds a stop byte first.
    const char *data = text.data();
    const auto hits = [&](std::size_t at) {
        const auto is = [](__m128i v, char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + at));
        // "<" and ">" differ in one bit only, and so do ";" and "{".
        __m128i hit = _mm_or_si128(is(v, '/'), is(_mm_or_si128(v, _mm_set1_epi8(2)), '>'));
        if constexpr (Block)
            hit = _mm_or_si128(hit, is(v, '}'));
        else
            hit = _mm_or_si128(hit, _mm_or_si128(is(_mm_or_si128(v, _mm_set1_epi8(0x40)), '{'), is(v, '@')));
        if constexpr (Controls) {
            const __m128i controlTop = _mm_set1_epi8(31);
            hit = _mm_or_si128(hit, _mm_or_si128(_mm_cmpeq_epi8(_mm_max_epu8(v, controlTop), controlTop),
                                                 is(v, 127)));
        }
        return static_cast<unsigned>(_mm_movemask_epi8(hit));
    };
    // The first byte found: a stop byte, told at once, or a candidate,
    // judged with the rest of the search after it.
    const auto firstFound = [&](std::uint32_t mask) {
        const std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(mask));
        return S::isStop(data[at]) ? at : judgeThenFind<Block, Controls>(text, from, at);
    };
    for (; i + 32 <= size; i += 32)
        if (const std::uint32_t mask = hits(i) | hits(i + 16) << 16; mask != 0)
            return firstFound(mask);
    for (; i + 16 <= size; i += 16)
        if (const std::uint32_t mask = hits(i); mask != 0)
            return firstFound(mask);
#endif
    for (; i < size; ++i)
        if (S::mayStop(text[i]))
            if (const std::size_t at = judge<S>(text, from, i); at != none)
                return at;
    return size;
}

} // namespace

template <ScanStops stops> std::size_t findScanStopOf(std::string_view text, std::size_t from) {
    constexpr bool block = stops == ScanStops::BlockText || stops == ScanStops::BlockTextControls;
    constexpr bool controls = stops == ScanStops::SelectorTextControls || stops == ScanStops::BlockTextControls;
    return find<block, controls>(text, from, from);
}

template std::size_t findScanStopOf<ScanStops::SelectorText>(std::string_view, std::size_t);
template std::size_t findScanStopOf<ScanStops::BlockText>(std::string_view, std::size_t);
template std::size_t findScanStopOf<ScanStops::SelectorTextControls>(std::string_view, std::size_t);
template std::size_t findScanStopOf<ScanStops::BlockTextControls>(std::string_view, std::size_t);

} // namespace orvo
