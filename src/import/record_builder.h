#pragma once
// Builds one StyleRecord at a time in the staging buffer. The header is kept
// here while the attribute groups fill it and is written back over the
// record's start when the record is finished; every appended byte is counted
// in its recordSize.
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>

#include "filter/record_staging_buffer.h"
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
    // Writes the completed header back over the record's first 274 bytes.
    void finish();

    // The header of the record being built, for the attribute groups to fill
    // (its recordSize is written by finish()). Most records get no field set
    // beyond their sizes, so the header is made on the first call only.
    OrvoStyleRecordHeader &header()
    {
        if (!headerMade_)
            makeHeader();
        return header_;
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
    // Starts a record of a name of nameSize bytes: where the name goes.
    std::uint8_t *beginWithName(std::uint16_t nameSize);
    // The cleared header with the no-colour markers and the name's size.
    void makeHeader();

    RecordStagingBuffer &staging_;
    OrvoStyleRecordHeader header_{};
    bool headerMade_ = false; // header_ belongs to the record being built
    std::uint16_t nameSize_ = 0;
    std::uint32_t recordSize_ = 0;
};

} // namespace orvo
