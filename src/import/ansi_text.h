#pragma once
// Narrow text (the system ANSI code page) to UTF-16 for the names that go
// into records.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orvo {

// As platform::ansiToWide(text, -1, out, outUnits): converts the text up to
// and including its first zero byte, returns the units written (terminator
// included) or 0 on failure. text[length] must be a zero byte. asciiOnly
// tells whether the text held ASCII characters alone, none of them zero, so
// that the result is the text widened unit for unit.
//
// Text of ASCII characters alone is widened here, unit for unit: every ANSI
// code page that Windows runs with maps 0x00-0x7F to U+0000-U+007F, and
// style names are mostly ASCII. Anything else goes to the system conversion.
int ansiToWideTerminated(const char *text, std::size_t length, char16_t *out, int outUnits, bool &asciiOnly);

// For a text of ASCII characters alone, none of them zero (the text whose
// wide name is the text widened unit for unit): writes it widened with a
// terminating zero unit, 2 * (text.size() + 1) bytes at out, UTF-16 units in
// the machine's order (as ansiToWideTerminated writes them), and gives true.
// For any other text, false: the widening stops early, and the bytes at out
// are unspecified, though never more than those 2 * (text.size() + 1).
// Inline: every record's name is widened by it, and the caller then needs
// no call and keeps its registers.
inline bool widenIfAsciiText(std::string_view text, std::uint8_t *out)
{
    const char *bytes = text.data();
    const std::size_t size = text.size();
    std::size_t i = 0;
#if defined(__SSE2__)
    // Blocks of sixteen bytes (or, for shorter texts, of eight), the last
    // one being the bytes that end the text (overlapping the one before and
    // rewriting the same units); each is looked at before it is written.
    const __m128i zero = _mm_setzero_si128();
    // A bit for each byte that is zero or beyond ASCII.
    const auto notAscii = [&](__m128i block) {
        return _mm_movemask_epi8(_mm_or_si128(block, _mm_cmpeq_epi8(block, zero)));
    };
    if (size >= 16) {
        const auto widenBlock = [&](std::size_t at) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + at));
            if (notAscii(block) != 0)
                return false;
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 2 * at), _mm_unpacklo_epi8(block, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 2 * at + 16), _mm_unpackhi_epi8(block, zero));
            return true;
        };
        for (; i + 16 <= size; i += 16)
            if (!widenBlock(i))
                return false;
        if (i < size && !widenBlock(size - 16))
            return false;
        i = size;
    } else if (size >= 8) {
        // The upper half of the register is zero and is not looked at.
        const auto widenHalf = [&](std::size_t at) {
            const __m128i block = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(bytes + at));
            if ((notAscii(block) & 0xFF) != 0)
                return false;
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 2 * at), _mm_unpacklo_epi8(block, zero));
            return true;
        };
        if (!widenHalf(0) || !widenHalf(size - 8))
            return false;
        i = size;
    }
#endif
    for (; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte == 0 || byte >= 0x80)
            return false;
        const char16_t unit = byte;
        std::memcpy(out + 2 * i, &unit, sizeof unit);
    }
    const char16_t terminator = 0;
    std::memcpy(out + 2 * size, &terminator, sizeof terminator);
    return true;
}

} // namespace orvo
