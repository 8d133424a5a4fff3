#include "import/record_builder.h"

#include <cstddef>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "import/ansi_text.h"

namespace orvo {
namespace {

constexpr std::size_t headerSize = sizeof(OrvoStyleRecordHeader);
constexpr std::size_t textColorAt = offsetof(OrvoStyleRecordHeader, textColor);
constexpr std::size_t backColorAt = offsetof(OrvoStyleRecordHeader, backColor);
constexpr std::size_t nameSizeAt = offsetof(OrvoStyleRecordHeader, nameSize);

// What every record starts from: all zero but the no-colour markers and the
// name's size (recordSize is written when the record is finished).
// Inline in both beginnings: a call would make them save registers.
[[gnu::always_inline]] inline void writeBlankHeader(void *to, std::uint16_t nameSize)
{
    auto *target = static_cast<unsigned char *>(to);
#if defined(__SSE2__)
    // Sixteen bytes a store, the last store ending with the header. Written
    // out rather than looped: the compiler turns a memset of this size, or a
    // loop of stores, into a string instruction. The two markers and the
    // name's size go in the stores that cover them; the markers' first two
    // bytes, in the store before, are zero.
    static_assert(textColorAt == 142 && backColorAt == 146 && nameSizeAt == 246);
    static_assert((ORVO_TEXT_COLOR_UNSET & 0xFFFFu) == 0);
    const __m128i zero = _mm_setzero_si128();
    const __m128i markers = _mm_setr_epi32(static_cast<int>((ORVO_TEXT_COLOR_UNSET >> 16) | (ORVO_BACK_COLOR_UNSET << 16)),
                                           static_cast<int>(ORVO_BACK_COLOR_UNSET >> 16), 0, 0);
    const __m128i name = _mm_insert_epi16(zero, nameSize, 3);
    [&]<std::size_t... Piece>(std::index_sequence<Piece...>) {
        (_mm_storeu_si128(reinterpret_cast<__m128i *>(target + 16 * Piece),
                          16 * Piece == 144 ? markers : 16 * Piece == 240 ? name : zero),
         ...);
    }(std::make_index_sequence<headerSize / 16>());
    _mm_storeu_si128(reinterpret_cast<__m128i *>(target + headerSize - 16), zero);
    static_assert(headerSize - 16 >= 256);
#else
    std::memset(target, 0, headerSize);
    const std::uint32_t textColor = ORVO_TEXT_COLOR_UNSET;
    const std::uint32_t backColor = ORVO_BACK_COLOR_UNSET;
    std::memcpy(target + textColorAt, &textColor, sizeof textColor);
    std::memcpy(target + backColorAt, &backColor, sizeof backColor);
    std::memcpy(target + nameSizeAt, &nameSize, sizeof nameSize);
#endif
}

} // namespace

inline std::uint8_t *RecordBuilder::beginWithName(std::uint16_t nameSize)
{
    recordSize_ = headerSize + std::uint32_t{nameSize};
    staging_.beginRecord();
    return staging_.extend(recordSize_);
}

void RecordBuilder::begin(const char16_t *name, std::uint16_t nameSize)
{
    std::uint8_t *at = beginWithName(nameSize);
    writeBlankHeader(at, nameSize);
    if (nameSize != 0)
        std::memcpy(at + headerSize, name, nameSize);
}

bool RecordBuilder::beginIfAscii(std::string_view text)
{
    const auto nameSize = static_cast<std::uint16_t>(2 * (text.size() + 1));
    // Room is seldom short: made out of line, so that this path calls
    // nothing and saves no registers.
    if (!staging_.fits(headerSize + std::uint32_t{nameSize})) [[unlikely]]
        return beginIfAsciiWithRoomMade(text);
    std::uint8_t *at = beginWithName(nameSize);
    // Most names are ASCII: looking while widening reads the text once.
    if (widenIfAsciiText(text, at + headerSize)) {
        writeBlankHeader(at, nameSize);
        return true;
    }
    staging_.dropRecord();
    return false;
}

bool RecordBuilder::beginIfAsciiWithRoomMade(std::string_view text)
{
    staging_.beginRecord(); // the records before this one are complete and may move out
    staging_.makeRoomFor(headerSize + std::uint32_t{static_cast<std::uint16_t>(2 * (text.size() + 1))});
    return beginIfAscii(text);
}

} // namespace orvo
