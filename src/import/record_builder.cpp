#include "import/record_builder.h"

#include <cstddef>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "import/ansi_text.h"

namespace orvo {
namespace {

// Headers are moved in pieces small enough that the compiler writes each
// with a few vector registers: as one piece it becomes a string instruction,
// which takes longer to start than the writing takes.
constexpr std::size_t headerPiece = 128;
constexpr std::size_t headerSize = sizeof(OrvoStyleRecordHeader);
static_assert(headerSize > 2 * headerPiece && headerSize <= 3 * headerPiece);

void copyHeader(void *to, const OrvoStyleRecordHeader &from)
{
    auto *target = static_cast<unsigned char *>(to);
    const auto *source = reinterpret_cast<const unsigned char *>(&from);
    std::memcpy(target, source, headerPiece);
    std::memcpy(target + headerPiece, source + headerPiece, headerPiece);
    std::memcpy(target + 2 * headerPiece, source + 2 * headerPiece, headerSize - 2 * headerPiece);
}

// What every record starts from: all zero but the no-colour markers. Written
// as zeros and the two markers, which needs no copy to read from.
void writeBlankHeader(void *to)
{
    auto *target = static_cast<unsigned char *>(to);
#if defined(__SSE2__)
    // Sixteen bytes a store, the last store ending with the header. Written
    // out rather than looped: the compiler turns a memset of this size, or a
    // loop of stores, into a string instruction.
    const __m128i zero = _mm_setzero_si128();
    [&]<std::size_t... Piece>(std::index_sequence<Piece...>) {
        (_mm_storeu_si128(reinterpret_cast<__m128i *>(target + 16 * Piece), zero), ...);
    }(std::make_index_sequence<headerSize / 16>());
    _mm_storeu_si128(reinterpret_cast<__m128i *>(target + headerSize - 16), zero);
#else
    std::memset(target, 0, headerSize);
#endif
    const std::uint32_t textColor = ORVO_TEXT_COLOR_UNSET;
    const std::uint32_t backColor = ORVO_BACK_COLOR_UNSET;
    std::memcpy(target + offsetof(OrvoStyleRecordHeader, textColor), &textColor, sizeof textColor);
    std::memcpy(target + offsetof(OrvoStyleRecordHeader, backColor), &backColor, sizeof backColor);
}

} // namespace

inline std::uint8_t *RecordBuilder::beginWithName(std::uint16_t nameSize)
{
    headerMade_ = false;
    nameSize_ = nameSize;
    recordSize_ = sizeof header_ + std::uint32_t{nameSize};
    staging_.beginRecord();
    // Room for the header, which finish() writes once it is complete, and
    // the name after it.
    return staging_.extend(recordSize_) + sizeof header_;
}

void RecordBuilder::begin(const char16_t *name, std::uint16_t nameSize)
{
    std::uint8_t *at = beginWithName(nameSize);
    if (nameSize != 0)
        std::memcpy(at, name, nameSize);
}

bool RecordBuilder::beginIfAscii(std::string_view text)
{
    // Most names are ASCII: looking while widening reads the text once.
    if (widenIfAsciiText(text, beginWithName(static_cast<std::uint16_t>(2 * (text.size() + 1)))))
        return true;
    staging_.dropRecord();
    return false;
}

void RecordBuilder::makeHeader()
{
    writeBlankHeader(&header_);
    header_.nameSize = nameSize_;
    headerMade_ = true;
}

void RecordBuilder::finish()
{
    // begin() staged room for the whole header at the record's start.
    std::uint8_t *record = staging_.recordBytes();
    if (headerMade_) {
        // The size goes straight to the record: written into header_ just
        // before the copy, it would be read back at once in a wide load,
        // which has to wait for the narrow store to complete.
        copyHeader(record, header_);
        std::memcpy(record + offsetof(OrvoStyleRecordHeader, recordSize), &recordSize_, sizeof recordSize_);
        return;
    }
    // A header that no group touched: the blank one with the two sizes.
    writeBlankHeader(record);
    std::memcpy(record + offsetof(OrvoStyleRecordHeader, recordSize), &recordSize_, sizeof recordSize_);
    std::memcpy(record + offsetof(OrvoStyleRecordHeader, nameSize), &nameSize_, sizeof nameSize_);
}

} // namespace orvo
