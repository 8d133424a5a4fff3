#include "import/ansi_text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstring>

#include "filter/platform/platform.h"

namespace orvo {

int ansiToWideTerminated(const char *text, std::size_t length, char16_t *out, int outUnits, bool &asciiOnly)
{
    asciiOnly = false;
    if (outUnits < 1 || length > static_cast<std::size_t>(outUnits) - 1)
        return platform::ansiToWide(text, -1, out, outUnits);
    std::size_t i = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time while they hold neither a zero byte nor one
    // beyond ASCII.
    // The last, partial block is taken as the sixteen bytes that end the
    // text, overlapping the block before.
    const __m128i zero = _mm_setzero_si128();
    const auto widenBlock = [&](std::size_t at) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + at));
        if (_mm_movemask_epi8(bytes) != 0 || _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, zero)) != 0)
            return false;
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + at), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + at + 8), _mm_unpackhi_epi8(bytes, zero));
        return true;
    };
    while (i + 16 <= length && widenBlock(i))
        i += 16;
    if (i < length && length >= 16 && i + 16 > length && widenBlock(length - 16))
        i = length;
#endif
    for (; i <= length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x80)
            break; // not ASCII: the code page decides
        out[i] = byte;
        if (byte == 0) {
            asciiOnly = i == length;
            return static_cast<int>(i + 1);
        }
    }
    // A byte beyond ASCII: what was written is rewritten (or, on failure,
    // not counted) by the system's answer.
    return platform::ansiToWide(text, -1, out, outUnits);
}

bool widenIfAsciiText(std::string_view text, std::uint8_t *out)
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
