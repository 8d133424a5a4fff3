#include "import/record_builder.h"

namespace orvo {

void RecordBuilder::begin(const char16_t *name, std::uint16_t nameSize)
{
    std::memset(&header_, 0, sizeof header_);
    header_.nameSize = nameSize;
    header_.textColor = ORVO_TEXT_COLOR_UNSET;
    header_.backColor = ORVO_BACK_COLOR_UNSET;
    staging_.beginRecord();
    // Room for the header, which finish() writes once it is complete, and
    // the name after it.
    std::uint8_t *record = staging_.extend(sizeof header_ + std::uint32_t{nameSize});
    if (nameSize != 0)
        std::memcpy(record + sizeof header_, name, nameSize);
    header_.recordSize = sizeof header_ + std::uint32_t{nameSize};
}

void RecordBuilder::finish()
{
    staging_.overwrite(0, &header_, sizeof header_);
}

void RecordBuilder::appendBytes(const void *bytes, std::uint32_t count)
{
    staging_.append(bytes, count);
    header_.recordSize += count;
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
