#pragma once
// The filter's vector code, in one place: runs of bytes looked at and
// written sixteen at a time with SSE2 where the compiler targets it. Each
// function has a plain reference in byte_search::scalar that does the same a
// byte at a time; the tests hold the two to the same answers, and a build
// without SSE2 uses the reference.
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orvo::byte_search {

namespace scalar {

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

inline std::size_t widenAsciiPrefix(const char *text, std::size_t size, void *out)
{
    return scalar::widenAsciiPrefix(text, size, out);
}

template <std::size_t Size> inline void copyShortBlock(void *out, const void *pattern)
{
    scalar::copyShortBlock<Size>(out, pattern);
}

#endif

// ---- Selector groups: the bytes that the cutter of a group stops at ----

// The bytes on which cutting a selector group into pieces, or tidying a
// piece, may depend: control bytes, the space and the quotation mark (0 to
// 34, "!" among them), "'" to "," (the apostrophe, parentheses, "*", "+"
// and the comma), ">", "[" to "]" (the backslash between the brackets) and
// 127. Every other byte stays in its piece as it is. Three ranges and two
// bytes, so that a look at sixteen bytes takes a few operations; "!" and "*"
// come with them and are looked at for nothing.
constexpr bool isSelectorStop(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte <= '"' || (byte >= '\'' && byte <= ',') || byte == '>' || (byte >= '[' && byte <= ']') ||
           byte == 127;
}

namespace scalar {

// A bit for each of the 64 bytes from `from` on (bit 0 for text[from]) that
// is a selector stop, none for the bytes from size on. readable (at least
// size) counts the bytes from text on that may be read.
inline std::uint64_t selectorStops(const char *text, std::size_t from, std::size_t size, std::size_t readable)
{
    (void)readable;
    std::uint64_t stops = 0;
    for (std::size_t i = 0; i < 64 && from + i < size; ++i)
        if (isSelectorStop(text[from + i]))
            stops |= std::uint64_t{1} << i;
    return stops;
}

} // namespace scalar

#if defined(__SSE2__)

// The same sixteen bytes at a time, as many looks as the text needs. A look
// may reach past size, up to readable (most groups are shorter than a look,
// and the source goes on after them); near the end of what may be read, the
// last bytes are copied first. Inline: the cutter makes its bits with it.
[[gnu::always_inline]] inline std::uint64_t selectorStops(const char *text, std::size_t from, std::size_t size,
                                                          std::size_t readable)
{
    // A bit for each of the sixteen bytes at `at` that is a stop.
    const auto stopsAt = [](const char *at) {
        const auto is = [](__m128i v, char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
        // first to last, as unsigned bytes: v - first is at most last - first.
        const auto within = [](__m128i v, char first, char last) {
            const __m128i above = _mm_sub_epi8(v, _mm_set1_epi8(first));
            return _mm_cmpeq_epi8(_mm_min_epu8(above, _mm_set1_epi8(static_cast<char>(last - first))), above);
        };
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
        const __m128i quote = _mm_set1_epi8('"');
        __m128i hit = _mm_cmpeq_epi8(_mm_max_epu8(v, quote), quote); // 0 to 34
        hit = _mm_or_si128(hit, _mm_or_si128(within(v, '\'', ','), within(v, '[', ']')));
        hit = _mm_or_si128(hit, _mm_or_si128(is(v, '>'), is(v, 127)));
        return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(hit)));
    };
    if (from >= size)
        return 0;
    const std::size_t count = size - from < 64 ? size - from : 64; // the bytes that count
    std::uint64_t stops = 0;
    for (std::size_t at = 0; at < count; at += 16) {
        if (from + at + 16 <= readable) {
            stops |= stopsAt(text + from + at) << at;
        } else {
            char rest[16] = {};
            std::memcpy(rest, text + from + at, size - (from + at));
            stops |= stopsAt(rest) << at;
        }
    }
    return count == 64 ? stops : stops & ((std::uint64_t{1} << count) - 1);
}

#else

inline std::uint64_t selectorStops(const char *text, std::size_t from, std::size_t size, std::size_t readable)
{
    return scalar::selectorStops(text, from, size, readable);
}

#endif

} // namespace orvo::byte_search
