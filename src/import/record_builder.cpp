#include "import/record_builder.h"

#include <cstddef>

#include "import/ansi_text.h"

namespace orvo {
namespace {

// What every record starts from: all zero but the no-colour markers.
constexpr OrvoStyleRecordHeader blankHeader()
{
    OrvoStyleRecordHeader header{};
    header.textColor = ORVO_TEXT_COLOR_UNSET;
    header.backColor = ORVO_BACK_COLOR_UNSET;
    return header;
}

constexpr OrvoStyleRecordHeader blank = blankHeader();

// A copy of the whole header in pieces small enough that the compiler moves
// each with a few vector registers: as one copy it becomes a string move,
// which takes longer to start than the copy takes.
void copyHeader(void *to, const OrvoStyleRecordHeader &from)
{
    constexpr std::size_t piece = 128;
    constexpr std::size_t size = sizeof from;
    static_assert(size > 2 * piece && size <= 3 * piece);
    auto *target = static_cast<unsigned char *>(to);
    const auto *source = reinterpret_cast<const unsigned char *>(&from);
    std::memcpy(target, source, piece);
    std::memcpy(target + piece, source + piece, piece);
    std::memcpy(target + 2 * piece, source + 2 * piece, size - 2 * piece);
}

} // namespace

std::uint8_t *RecordBuilder::beginWithName(std::uint16_t nameSize)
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
    copyHeader(&header_, blank);
    header_.nameSize = nameSize_;
    headerMade_ = true;
}

void RecordBuilder::finish()
{
    // begin() staged room for the whole header at the record's start.
    std::uint8_t *record = staging_.recordBytes();
    if (headerMade_) {
        header_.recordSize = recordSize_;
        copyHeader(record, header_);
        return;
    }
    // A header that no group touched: the blank one with the two sizes.
    copyHeader(record, blank);
    std::memcpy(record + offsetof(OrvoStyleRecordHeader, recordSize), &recordSize_, sizeof recordSize_);
    std::memcpy(record + offsetof(OrvoStyleRecordHeader, nameSize), &nameSize_, sizeof nameSize_);
}

void RecordBuilder::appendValue(std::uint32_t kind, std::uint32_t code, std::uint32_t size)
{
    const OrvoAttributeRecord record{size, kind, code, 0, 0};
    appendBytes(&record, sizeof record);
}

void RecordBuilder::appendMeasure(std::uint32_t kind, std::uint32_t code, std::int32_t amount)
{
    const OrvoMeasureRecord record{{ORVO_MEASURE_SIZE, kind, code, ORVO_MEASURE_PARAM, 0}, amount};
    appendBytes(&record, sizeof record);
}

} // namespace orvo
