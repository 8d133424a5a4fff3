#include "parser/scan_stops.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "parser/text_classes.h"

namespace orvo {

namespace {

// "/*", "<!" or "-->" starts at i (bytes past the end count as none of them).
bool mayOpenComment(std::string_view text, std::size_t i) {
    const auto at = [&](std::size_t k) { return k < text.size() ? text[k] : '\0'; };
    switch (text[i]) {
    case '/': return at(i + 1) == '*';
    case '<': return at(i + 1) == '!';
    case '-': return at(i + 1) == '-' && at(i + 2) == '>';
    default: return false;
    }
}

} // namespace

std::size_t findScanStop(std::string_view text, std::size_t from, ScanStops stops) {
    const std::size_t size = text.size();
    std::size_t i = from;
#if defined(__SSE2__)
    // Each byte is judged with the two after it, so 18 bytes must be readable.
    const __m128i first = _mm_set1_epi8(stops.first);
    const __m128i second = _mm_set1_epi8(stops.second);
    const __m128i third = _mm_set1_epi8(stops.third);
    const __m128i controlTop = _mm_set1_epi8(31);
    const __m128i del = _mm_set1_epi8(127);
    const __m128i controls = _mm_set1_epi8(stops.controls ? -1 : 0);
    const auto is = [](__m128i v, char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
    const char *data = text.data();
    while (i + 18 <= size) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i + 1));
        const __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i + 2));
        __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(v, first),
                                   _mm_or_si128(_mm_cmpeq_epi8(v, second), _mm_cmpeq_epi8(v, third)));
        const __m128i control =
            _mm_or_si128(_mm_cmpeq_epi8(_mm_max_epu8(v, controlTop), controlTop), _mm_cmpeq_epi8(v, del));
        hit = _mm_or_si128(hit, _mm_and_si128(control, controls));
        hit = _mm_or_si128(hit, _mm_and_si128(is(v, '/'), is(next, '*')));
        hit = _mm_or_si128(hit, _mm_and_si128(is(v, '<'), is(next, '!')));
        hit = _mm_or_si128(hit, _mm_and_si128(_mm_and_si128(is(v, '-'), is(next, '-')), is(after, '>')));
        if (const int mask = _mm_movemask_epi8(hit); mask != 0)
            return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
        i += 16;
    }
#endif
    for (; i < size; ++i) {
        const char c = text[i];
        if (c == stops.first || c == stops.second || c == stops.third || (stops.controls && isControlByte(c)) ||
            mayOpenComment(text, i))
            return i;
    }
    return size;
}

} // namespace orvo
