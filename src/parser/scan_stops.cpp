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

// The first stop from the candidate at `at` on, judging each candidate in
// turn. Rare, so kept out of find, whose search then calls nothing on its
// way and keeps all it holds in scratch registers.
template <bool Block, bool Controls>
[[gnu::noinline]] std::size_t judgeOnFrom(std::string_view text, std::size_t from, std::size_t at) {
    using S = Stops<Block, Controls>;
    for (;;) {
        if (const std::size_t start = judge<S>(text, from, at); start != none)
            return start;
        at = nextFound<Block, Controls>(text, at + 1);
        if (at == text.size() || S::isStop(text[at]))
            return at;
    }
}

// "/", "<" and ">" are rare in a text that holds no comment, so nearly
// always the first byte found is a stop byte (or there is none): told at once.
template <bool Block, bool Controls> std::size_t find(std::string_view text, std::size_t from) {
    const std::size_t at = nextFound<Block, Controls>(text, from);
    if (at == text.size() || Stops<Block, Controls>::isStop(text[at]))
        return at;
    return judgeOnFrom<Block, Controls>(text, from, at);
}

} // namespace

template <ScanStops stops> std::size_t findScanStopOf(std::string_view text, std::size_t from) {
    constexpr bool block = stops == ScanStops::BlockText || stops == ScanStops::BlockTextControls;
    constexpr bool controls = stops == ScanStops::SelectorTextControls || stops == ScanStops::BlockTextControls;
    return find<block, controls>(text, from);
}

template std::size_t findScanStopOf<ScanStops::SelectorText>(std::string_view, std::size_t);
template std::size_t findScanStopOf<ScanStops::BlockText>(std::string_view, std::size_t);
template std::size_t findScanStopOf<ScanStops::SelectorTextControls>(std::string_view, std::size_t);
template std::size_t findScanStopOf<ScanStops::BlockTextControls>(std::string_view, std::size_t);

} // namespace orvo
