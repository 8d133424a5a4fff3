#pragma once
// The filter's vector code, in one place: runs of bytes looked at and
// written sixteen at a time with SSE2 where the compiler targets it. Each
// function has a plain reference in byte_search::scalar that does the same a
// byte at a time; the tests hold the two to the same answers, and a build
// without SSE2 uses the reference.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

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

// ---------------------------------------------------------------------------
// Searches for a class of bytes: the scanner's stops and the runs of bytes
// that the declaration parser keeps. A class is named by a predicate
// `bool(char)` that is usable in constant expressions (the caller's own
// definition of the class); the vector search tests the runs of consecutive
// byte values that the class holds (or, when they are fewer, the runs it
// leaves out), worked out when compiling.

namespace scalar {

// The first position from `from` on whose byte is in the class, or text.size().
template <auto inClass> std::size_t findInClass(std::string_view text, std::size_t from)
{
    while (from < text.size() && !inClass(text[from]))
        ++from;
    return from < text.size() ? from : text.size();
}

// The first position from `from` on whose byte is not in the class, or text.size().
template <auto inClass> std::size_t findNotInClass(std::string_view text, std::size_t from)
{
    while (from < text.size() && inClass(text[from]))
        ++from;
    return from < text.size() ? from : text.size();
}

// How many bytes of text are `byte`.
inline std::size_t countByte(std::string_view text, char byte)
{
    std::size_t count = 0;
    for (const char c : text)
        count += c == byte;
    return count;
}

} // namespace scalar

#if defined(__SSE2__)

namespace byte_class {

struct ByteRange {
    unsigned char first, last;
};

// How many runs of consecutive byte values give `member` for inClass.
template <auto inClass> constexpr std::size_t runCount(bool member)
{
    std::size_t runs = 0;
    for (int b = 0; b < 256; ++b)
        if (inClass(static_cast<char>(b)) == member && (b == 0 || inClass(static_cast<char>(b - 1)) != member))
            ++runs;
    return runs;
}

// The class as runs of byte values: its own, or those of the bytes outside
// it (`outside`) when there are fewer of them.
template <auto inClass> struct Ranges {
    static constexpr bool outside = runCount<inClass>(false) < runCount<inClass>(true);
    static constexpr std::size_t count = runCount<inClass>(!outside);
    static constexpr std::array<ByteRange, count> ranges = [] {
        std::array<ByteRange, count> found{};
        std::size_t n = 0;
        for (int b = 0; b < 256; ++b) {
            if (inClass(static_cast<char>(b)) == outside)
                continue;
            if (b > 0 && inClass(static_cast<char>(b - 1)) != outside)
                found[n - 1].last = static_cast<unsigned char>(b);
            else
                found[n++] = {static_cast<unsigned char>(b), static_cast<unsigned char>(b)};
        }
        return found;
    }();
};

// Where v holds a byte of the range: one comparison for a single value;
// else the bytes are moved so that the range's first value is the lowest
// signed byte, and one signed comparison tells the range.
[[gnu::always_inline]] inline __m128i inRange(__m128i v, ByteRange range)
{
    if (range.first == range.last)
        return _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(range.first)));
    const __m128i shifted = _mm_add_epi8(v, _mm_set1_epi8(static_cast<char>(-128 - range.first)));
    return _mm_cmplt_epi8(shifted, _mm_set1_epi8(static_cast<char>(-128 + (range.last - range.first + 1))));
}

// One bit for each of the 16 bytes at p that is in the class.
template <auto inClass> [[gnu::always_inline]] inline unsigned bitsInClass(const char *p)
{
    using R = Ranges<inClass>;
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    const __m128i hits = [&]<std::size_t... I>(std::index_sequence<I...>) {
        __m128i any = _mm_setzero_si128();
        ((any = _mm_or_si128(any, inRange(v, R::ranges[I]))), ...);
        return any;
    }(std::make_index_sequence<R::count>{});
    const auto bits = static_cast<unsigned>(_mm_movemask_epi8(hits));
    return R::outside ? ~bits & 0xFFFF : bits;
}

// The first position from `from` on whose byte is in the class (Wanted) or
// out of it, sixteen bytes at a time; what is left of a text of sixteen
// bytes or more is looked at once, in its last sixteen bytes, less the ones
// before the position reached.
template <auto inClass, bool Wanted>
[[gnu::always_inline]] inline std::size_t find(std::string_view text, std::size_t from)
{
    const std::size_t size = text.size();
    const auto found = [&](std::size_t at) {
        const unsigned bits = bitsInClass<inClass>(text.data() + at);
        return Wanted ? bits : ~bits & 0xFFFF;
    };
    std::size_t i = from;
    for (; i + 16 <= size; i += 16)
        if (const unsigned bits = found(i); bits != 0)
            return i + static_cast<std::size_t>(__builtin_ctz(bits));
    if (i < size && size >= 16) {
        const std::size_t last = size - 16;
        const unsigned bits = found(last) >> (i - last);
        return bits != 0 ? i + static_cast<std::size_t>(__builtin_ctz(bits)) : size;
    }
    return Wanted ? scalar::findInClass<inClass>(text, i) : scalar::findNotInClass<inClass>(text, i);
}

} // namespace byte_class

// Inline by force: most searches end in their first look, and a call would
// cost about as much as the look.
template <auto inClass> [[gnu::always_inline]] inline std::size_t findInClass(std::string_view text, std::size_t from)
{
    return byte_class::find<inClass, true>(text, from);
}

template <auto inClass>
[[gnu::always_inline]] inline std::size_t findNotInClass(std::string_view text, std::size_t from)
{
    return byte_class::find<inClass, false>(text, from);
}

// Sixteen bytes at a time, a count in each of the sixteen lanes, which are
// summed after at most 255 looks (before a lane can overflow); then the
// rest one by one.
inline std::size_t countByte(std::string_view text, char byte)
{
    const __m128i wanted = _mm_set1_epi8(byte);
    std::size_t count = 0, i = 0;
    while (i + 16 <= text.size()) {
        __m128i lanes = _mm_setzero_si128();
        for (int looks = 0; looks < 255 && i + 16 <= text.size(); ++looks, i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text.data() + i));
            lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(v, wanted)); // a match is -1
        }
        const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128()); // two sums of eight lanes
        count += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) + static_cast<std::size_t>(_mm_extract_epi16(sums, 4));
    }
    return count + scalar::countByte(text.substr(i), byte);
}

#else

template <auto inClass> inline std::size_t findInClass(std::string_view text, std::size_t from)
{
    return scalar::findInClass<inClass>(text, from);
}

template <auto inClass> inline std::size_t findNotInClass(std::string_view text, std::size_t from)
{
    return scalar::findNotInClass<inClass>(text, from);
}

inline std::size_t countByte(std::string_view text, char byte)
{
    return scalar::countByte(text, byte);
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
