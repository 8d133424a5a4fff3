#include "import/record_builder.h"

#include <cstddef>
#include <cstring>

#include "import/ansi_text.h"
#include "model/byte_search.h"

namespace orvo {
namespace {

constexpr std::size_t headerSize = sizeof(OrvoStyleRecordHeader);
constexpr std::size_t textColorAt = offsetof(OrvoStyleRecordHeader, textColor);
constexpr std::size_t backColorAt = offsetof(OrvoStyleRecordHeader, backColor);
constexpr std::size_t nameSizeAt = offsetof(OrvoStyleRecordHeader, nameSize);

// What every record starts from: all zero but the no-colour markers (the
// name's size and, when the record is finished, recordSize are written over
// it).
struct BlankHeader {
    alignas(16) unsigned char bytes[headerSize] = {};
    constexpr BlankHeader()
    {
        for (std::size_t i = 0; i < 4; ++i) {
            bytes[textColorAt + i] = static_cast<unsigned char>(ORVO_TEXT_COLOR_UNSET >> (8 * i));
            bytes[backColorAt + i] = static_cast<unsigned char>(ORVO_BACK_COLOR_UNSET >> (8 * i));
        }
    }
};
constexpr BlankHeader blankHeader;

// Inline in both beginnings: a call would make them save registers.
[[gnu::always_inline]] inline void writeBlankHeader(void *to, std::uint16_t nameSize)
{
    byte_search::copyShortBlock<headerSize>(to, blankHeader.bytes);
    std::memcpy(static_cast<unsigned char *>(to) + nameSizeAt, &nameSize, sizeof nameSize);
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
