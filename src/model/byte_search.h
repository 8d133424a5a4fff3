#pragma once
// The filter's vector code, in one place: runs of bytes looked at and
// written sixteen at a time with SSE2 where the compiler targets it. Each
// function has a plain reference in byte_search::scalar that does the same a
// byte at a time; the tests hold the two to the same answers, and a build
// without SSE2 uses the reference.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orvo::byte_search {

// A class of bytes as ranges of unsigned values, both ends included: the
// searches below take a class as a list of them.
struct ByteRange {
    unsigned char first;
    unsigned char last;
};

namespace scalar {

template <ByteRange... Ranges> constexpr bool inRanges(char c) {
    const auto u = static_cast<unsigned char>(c);
    return ((u >= Ranges.first && u <= Ranges.last) || ...);
}

// The first position from `from` on whose byte is in one of the ranges
// (In = true) or in none of them (In = false), or text.size().
template <bool In, ByteRange... Ranges> std::size_t firstWhere(std::string_view text, std::size_t from) {
    std::size_t i = from;
    while (i < text.size() && inRanges<Ranges...>(text[i]) != In)
        ++i;
    return i;
}

// The first position from `from` on that holds byte, or text.size().
inline std::size_t firstOf(std::string_view text, std::size_t from, char byte) {
    std::size_t i = from;
    while (i < text.size() && text[i] != byte)
        ++i;
    return i;
}

// Writes the bytes of text from the first on, as UTF-16 units in the
// machine's order (two bytes each at out), while they are ASCII characters
// other than zero, and gives how many it wrote. The units past that count
// are unspecified; nothing is written past 2 * size bytes.
inline std::size_t widenAsciiPrefix(const char *text, std::size_t size, void *out)
{
    auto *target = static_cast<unsigned char *>(out);
    for (std::size_t i = 0; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == 0 || byte >= 0x80)
            return i;
        const char16_t unit = byte;
        std::memcpy(target + 2 * i, &unit, sizeof unit);
    }
    return size;
}

// Copies Size bytes from pattern to out.
template <std::size_t Size> inline void copyShortBlock(void *out, const void *pattern)
{
    std::memcpy(out, pattern, Size);
}

} // namespace scalar

#if defined(__SSE2__)

namespace vector {

// Where v holds a byte of the range: the bytes are moved so that the
// range's first is the lowest signed byte, then one signed comparison tells
// (a single byte is one comparison of equality).
template <ByteRange Range> [[gnu::always_inline]] inline __m128i inRange(__m128i v) {
    if constexpr (Range.first == Range.last)
        return _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(Range.first)));
    const __m128i shifted = _mm_add_epi8(v, _mm_set1_epi8(static_cast<char>(-128 - Range.first)));
    return _mm_cmplt_epi8(shifted, _mm_set1_epi8(static_cast<char>(-128 + (Range.last - Range.first + 1))));
}

// A bit for each of the sixteen bytes at p that is (In) or is not in the ranges.
template <bool In, ByteRange... Ranges> [[gnu::always_inline]] inline unsigned hits(const char *p) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    __m128i in = _mm_setzero_si128();
    ((in = _mm_or_si128(in, inRange<Ranges>(v))), ...);
    const auto bits = static_cast<unsigned>(_mm_movemask_epi8(in));
    return In ? bits : ~bits & 0xFFFF;
}

// Sixteen bytes at a time; the rest, when the text has sixteen bytes, as the
// last sixteen of the text, less those already looked at.
template <class Hits> [[gnu::always_inline]] inline std::size_t search(std::string_view text, std::size_t i, Hits hits) {
    const std::size_t size = text.size();
    for (; i + 16 <= size; i += 16)
        if (const unsigned found = hits(text.data() + i); found != 0)
            return i + static_cast<std::size_t>(__builtin_ctz(found));
    if (i >= size)
        return i;
    if (size >= 16) {
        const std::size_t last = size - 16;
        const unsigned found = hits(text.data() + last) >> (i - last);
        return found != 0 ? i + static_cast<std::size_t>(__builtin_ctz(found)) : size;
    }
    return std::string_view::npos; // the text is shorter than a look: left to the plain search
}

} // namespace vector

// The same as scalar::firstWhere. Inline: the scanner and the declaration
// parser search for nearly every text they cut, and most searches end in
// their first look.
template <bool In, ByteRange... Ranges>
[[gnu::always_inline]] inline std::size_t firstWhere(std::string_view text, std::size_t from) {
    const std::size_t found = vector::search(text, from, [](const char *p) { return vector::hits<In, Ranges...>(p); });
    return found != std::string_view::npos ? found : scalar::firstWhere<In, Ranges...>(text, from);
}

// The same as scalar::firstOf.
[[gnu::always_inline]] inline std::size_t firstOf(std::string_view text, std::size_t from, char byte) {
    const std::size_t found = vector::search(text, from, [byte](const char *p) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(byte))));
    });
    return found != std::string_view::npos ? found : scalar::firstOf(text, from, byte);
}

// The same, a block at a time: blocks of sixteen bytes (or, for a text of
// eight to fifteen, two of eight), the last block being the bytes that end
// the text, overlapping the one before and rewriting the same units. Inline:
// every record's name is widened by it.
inline std::size_t widenAsciiPrefix(const char *text, std::size_t size, void *out)
{
    auto *target = static_cast<unsigned char *>(out);
    const __m128i zero = _mm_setzero_si128();
    // A bit for each byte that is zero or beyond ASCII.
    const auto badBytes = [&](__m128i block) {
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(block, _mm_cmpeq_epi8(block, zero))));
    };
    // Widens the block at `at` of `width` bytes (16 or 8); the first byte
    // at or after `from` that is not widened, or none.
    const auto widen = [&](std::size_t at, std::size_t width, std::size_t from, std::size_t &stop) {
        const __m128i block = width == 16 ? _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + at))
                                          : _mm_loadl_epi64(reinterpret_cast<const __m128i *>(text + at));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(target + 2 * at), _mm_unpacklo_epi8(block, zero));
        if (width == 16)
            _mm_storeu_si128(reinterpret_cast<__m128i *>(target + 2 * at + 16), _mm_unpackhi_epi8(block, zero));
        const unsigned bad = badBytes(block) & ((1u << width) - 1) & ~((1u << (from - at)) - 1);
        if (bad == 0)
            return false;
        stop = at + static_cast<std::size_t>(__builtin_ctz(bad));
        return true;
    };
    std::size_t stop = 0;
    if (size >= 16) {
        std::size_t at = 0;
        for (; at + 16 <= size; at += 16)
            if (widen(at, 16, at, stop))
                return stop;
        if (at < size && widen(size - 16, 16, at, stop))
            return stop;
        return size;
    }
    if (size >= 8) {
        if (widen(0, 8, 0, stop) || widen(size - 8, 8, 8, stop))
            return stop;
        return size;
    }
    return scalar::widenAsciiPrefix(text, size, out);
}

// The same as scalar::copyShortBlock for a block of 16 bytes or more: a
// load and a store for every sixteen bytes, written out, the last one ending
// with the block. A copy of a few hundred bytes (a record header, for every
// record) is otherwise a call or a string instruction, whose start costs
// more than the copy.
template <std::size_t Size> [[gnu::always_inline]] inline void copyShortBlock(void *out, const void *pattern)
{
    static_assert(Size >= 16);
    auto *target = static_cast<unsigned char *>(out);
    const auto *source = static_cast<const unsigned char *>(pattern);
#pragma GCC unroll 64
    for (std::size_t at = 0; at + 16 <= Size; at += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i *>(target + at),
                         _mm_loadu_si128(reinterpret_cast<const __m128i *>(source + at)));
    if constexpr (Size % 16 != 0)
        _mm_storeu_si128(reinterpret_cast<__m128i *>(target + Size - 16),
                         _mm_loadu_si128(reinterpret_cast<const __m128i *>(source + Size - 16)));
}

#else

template <bool In, ByteRange... Ranges> inline std::size_t firstWhere(std::string_view text, std::size_t from) {
    return scalar::firstWhere<In, Ranges...>(text, from);
}

inline std::size_t firstOf(std::string_view text, std::size_t from, char byte) {
    return scalar::firstOf(text, from, byte);
}

inline std::size_t widenAsciiPrefix(const char *text, std::size_t size, void *out)
{
    return scalar::widenAsciiPrefix(text, size, out);
}

template <std::size_t Size> inline void copyShortBlock(void *out, const void *pattern)
{
    scalar::copyShortBlock<Size>(out, pattern);
}

#endif

} // namespace orvo::byte_search
