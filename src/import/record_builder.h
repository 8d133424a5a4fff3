#pragma once
// Builds one StyleRecord at a time in the staging buffer. The header is
// written blank where it goes when the record starts, and the attribute
// groups fill it there: each byte of it is written once, and nothing is
// copied. Every appended byte is counted in its recordSize, which finish()
// writes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>
#include <string_view>

#include "filter/io/record_staging_buffer.h"
#include "orvocss/records.h"

namespace orvo {

class RecordBuilder {
public:
    explicit RecordBuilder(RecordStagingBuffer &staging) : staging_(staging) {}

    // Starts a record: a cleared header with the no-colour markers, then the
    // UTF-16 name of nameSize bytes (terminator included).
    void begin(const char16_t *name, std::uint16_t nameSize);
    // The same for a name that is the text widened, if the text is ASCII
    // alone (widenIfAsciiText): it is widened straight into the record. The text
    // must be short enough for nameSize. False, with no record started, for
    // any other text.
    bool beginIfAscii(std::string_view text);
    // Writes the record's size into its header.
    void finish()
    {
        std::memcpy(staging_.recordBytes() + offsetof(OrvoStyleRecordHeader, recordSize), &recordSize_,
                    sizeof recordSize_);
    }

    // The header of the record being built, in the staging memory, for the
    // attribute groups to fill (its recordSize is written by finish()).
    // Valid until the next append: one may move the record.
    OrvoStyleRecordHeader &header()
    {
        return *std::launder(reinterpret_cast<OrvoStyleRecordHeader *>(staging_.recordBytes()));
    }

    // A cleared T made in place at the end of the record, for the caller to
    // fill there; valid until the next append. The records are packed, so
    // any place will do. Made where it goes rather than aside and copied: a
    // copy would read the fresh narrow stores back in wide loads, which the
    // processor cannot serve until the stores are done.
    template <class T> T &appendInPlace()
    {
        recordSize_ += sizeof(T);
        return *new (staging_.extend(sizeof(T))) T{};
    }
    // A 20-byte record with its kind and value code; size is what attrSize
    // reports (52 for a Display record that a TableCellExtension follows).
    void appendValue(std::uint32_t kind, std::uint32_t code, std::uint32_t size = ORVO_ATTR_SIZE)
    {
        recordSize_ += sizeof(OrvoAttributeRecord);
        new (staging_.extend(sizeof(OrvoAttributeRecord))) OrvoAttributeRecord{size, kind, code, 0, 0};
    }
    // A 24-byte measure record: code is ORVO_CODE_TWIPS or ORVO_CODE_PERCENT.
    void appendMeasure(std::uint32_t kind, std::uint32_t code, std::int32_t amount)
    {
        recordSize_ += sizeof(OrvoMeasureRecord);
        new (staging_.extend(sizeof(OrvoMeasureRecord)))
            OrvoMeasureRecord{{ORVO_MEASURE_SIZE, kind, code, ORVO_MEASURE_PARAM, 0}, amount};
    }

private:
    // Starts a record of a name of nameSize bytes: where its header goes,
    // the name following it.
    std::uint8_t *beginWithName(std::uint16_t nameSize);
    // beginIfAscii when the staging memory has no room for the header and
    // the name: makes it, then begins.
    [[gnu::noinline]] bool beginIfAsciiWithRoomMade(std::string_view text);

    RecordStagingBuffer &staging_;
    std::uint32_t recordSize_ = 0;
};

} // namespace orvo
