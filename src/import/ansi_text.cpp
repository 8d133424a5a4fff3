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

} // namespace orvo
