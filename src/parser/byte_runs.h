#pragma once
// The bytes that make a declaration's name and value, and the search for the
// end of a run of them: the declaration parser cuts most names and values as
// one such run, sixteen bytes at a time where SSE2 is there. The name and
// value searches are inline in the cutting loop: as calls, each loaded all
// its mask constants on entry, although most runs end within the first look.
#include <cstddef>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "parser/text_classes.h"

namespace orvo {

// Bytes a property name keeps; all others are dropped from names.
constexpr bool keptInName(char c) { return isAsciiAlnum(c) || c == '-' || c == '*'; }

// Bytes a value keeps as they are (blanks become one space each); all
// others ("!", "+", "*", "_", ":", "@", braces, bytes above 127 ...) are
// dropped.
constexpr bool keptInValue(char c) {
    switch (c) {
    case '#': case '.': case '-': case '(': case ')': case ',':
    case '"': case '\'': case '%': case '/':
        return true;
    default:
        return isAsciiAlnum(c);
    }
}

// The bytes a face name keeps (the value of "font-family" and of "font"):
// those of any value, and the bytes above 127, which are letters of the
// ANSI code page ("Cr\xe8me", and the double-byte names of Asian code pages).
constexpr bool keptInFaceValue(char c) { return keptInValue(c) || static_cast<unsigned char>(c) > 127; }

// The first position from `from` on whose byte is not keptInName (or
// text.size()).
inline std::size_t nameRunEnd(std::string_view text, std::size_t from);
// The same for bytes that are keptInValue or the space.
inline std::size_t valueRunEnd(std::string_view text, std::size_t from);
// The same for bytes that are keptInFaceValue or the space.
inline std::size_t faceValueRunEnd(std::string_view text, std::size_t from);
// The same for blanks (isBlankByte): the scanner passes the line breaks and
// indents between rules with it.
std::size_t blankRunEnd(std::string_view text, std::size_t from);
// The first position from `from` on that holds `byte` (or text.size()):
// inline, as the pairs it looks through are short, for which a call of
// memchr costs more than the search.
inline std::size_t nextByteAt(std::string_view text, std::size_t from, char byte);

namespace byte_runs {

#if defined(__SSE2__)
// Where v holds a byte from lo to hi (as unsigned numbers, lo <= hi): the
// bytes are moved so that lo is the lowest signed byte, then one signed
// comparison tells the range (two steps, not three with an unsigned minimum).
[[gnu::always_inline]] inline __m128i inRange(__m128i v, char lo, char hi) {
    const int low = static_cast<unsigned char>(lo), high = static_cast<unsigned char>(hi);
    const __m128i shifted = _mm_add_epi8(v, _mm_set1_epi8(static_cast<char>(-128 - low)));
    return _mm_cmplt_epi8(shifted, _mm_set1_epi8(static_cast<char>(-128 + (high - low + 1))));
}

// Letters of either case: with the bit 0x20 set, exactly they lie from "a" to "z".
[[gnu::always_inline]] inline __m128i isLetter(__m128i v) {
    return inRange(_mm_or_si128(v, _mm_set1_epi8(0x20)), 'a', 'z');
}

[[gnu::always_inline]] inline __m128i keptInNameMask(__m128i v) {
    const __m128i signs = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('-')), _mm_cmpeq_epi8(v, _mm_set1_epi8('*')));
    return _mm_or_si128(_mm_or_si128(isLetter(v), inRange(v, '0', '9')), signs);
}

template <bool face> [[gnu::always_inline]] inline __m128i keptInValueMask(__m128i v) {
    // Letters, ", - . / and digits (0x2C to 0x39), the space, quotation mark and "#"
    // (0x20 to 0x23 but "!"), "%", and apostrophe and both parentheses (0x27 to 0x29);
    // in a face name also the bytes above 127.
    const __m128i punctuation = _mm_or_si128(inRange(v, ',', '9'), inRange(v, '\'', ')'));
    const __m128i spaceQuoteHash =
        _mm_andnot_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('!')), inRange(v, ' ', '#'));
    const __m128i percent = _mm_cmpeq_epi8(v, _mm_set1_epi8('%'));
    __m128i kept = _mm_or_si128(isLetter(v), _mm_or_si128(punctuation, _mm_or_si128(spaceQuoteHash, percent)));
    if constexpr (face)
        kept = _mm_or_si128(kept, _mm_cmplt_epi8(v, _mm_setzero_si128()));
    return kept;
}

// The space, and tab to carriage return.
[[gnu::always_inline]] inline __m128i blankMask(__m128i v) {
    return _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')), inRange(v, '\t', '\r'));
}
#endif

enum class Run { Name, Value, FaceValue, Blank };

template <Run kind> bool inRun(char c) {
    switch (kind) {
    case Run::Name: return keptInName(c);
    case Run::Value: return keptInValue(c) || c == ' ';
    case Run::FaceValue: return keptInFaceValue(c) || c == ' ';
    case Run::Blank: return isBlankByte(c);
    }
    return false;
}

#if defined(__SSE2__)
template <Run kind> [[gnu::always_inline]] inline __m128i inRunMask(__m128i v) {
    switch (kind) {
    case Run::Name: return keptInNameMask(v);
    case Run::Value: return keptInValueMask<false>(v);
    case Run::FaceValue: return keptInValueMask<true>(v);
    case Run::Blank: return blankMask(v);
    }
    return _mm_setzero_si128();
}

// The positions among the 16 bytes at p that end a run, one bit each.
template <Run kind> [[gnu::always_inline]] inline unsigned runEndsAt(const char *p) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    return ~static_cast<unsigned>(_mm_movemask_epi8(inRunMask<kind>(v))) & 0xFFFF;
}
#endif

template <Run kind> [[gnu::always_inline]] inline std::size_t runEnd(std::string_view text, std::size_t from) {
    const std::size_t size = text.size();
    std::size_t i = from;
#if defined(__SSE2__)
    for (; i + 16 <= size; i += 16)
        if (const unsigned ends = runEndsAt<kind>(text.data() + i); ends != 0)
            return i + static_cast<std::size_t>(__builtin_ctz(ends));
    // A name or value often ends within the last 16 bytes of its block (as
    // the "important" of "!important" does): those bytes are looked at once,
    // less the ones before i, instead of one at a time. The blanks the
    // scanner passes lie in the whole source and rarely get here.
    if (kind != Run::Blank && i < size && size >= 16) {
        const std::size_t last = size - 16;
        const unsigned ends = runEndsAt<kind>(text.data() + last) >> (i - last);
        return ends != 0 ? i + static_cast<std::size_t>(__builtin_ctz(ends)) : size;
    }
#endif
    while (i < size && inRun<kind>(text[i]))
        ++i;
    return i;
}

#if defined(__SSE2__)
// The positions among the 16 bytes at p that hold `byte`, one bit each.
[[gnu::always_inline]] inline unsigned bytesAt(const char *p, char byte) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(byte))));
}
#endif

} // namespace byte_runs

[[gnu::always_inline]] inline std::size_t nameRunEnd(std::string_view text, std::size_t from) {
    return byte_runs::runEnd<byte_runs::Run::Name>(text, from);
}
[[gnu::always_inline]] inline std::size_t valueRunEnd(std::string_view text, std::size_t from) {
    return byte_runs::runEnd<byte_runs::Run::Value>(text, from);
}
[[gnu::always_inline]] inline std::size_t faceValueRunEnd(std::string_view text, std::size_t from) {
    return byte_runs::runEnd<byte_runs::Run::FaceValue>(text, from);
}

[[gnu::always_inline]] inline std::size_t nextByteAt(std::string_view text, std::size_t from, char byte) {
    const std::size_t size = text.size();
    std::size_t i = from;
#if defined(__SSE2__)
    for (; i + 16 <= size; i += 16)
        if (const unsigned found = byte_runs::bytesAt(text.data() + i, byte); found != 0)
            return i + static_cast<std::size_t>(__builtin_ctz(found));
    // The rest within the last 16 bytes, as for the runs.
    if (i < size && size >= 16) {
        const std::size_t last = size - 16;
        const unsigned found = byte_runs::bytesAt(text.data() + last, byte) >> (i - last);
        return found != 0 ? i + static_cast<std::size_t>(__builtin_ctz(found)) : size;
    }
#endif
    while (i < size && text[i] != byte)
        ++i;
    return i;
}

} // namespace orvo
