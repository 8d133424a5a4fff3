#pragma once
// StyleDataBlocks built field by field for the reliability tests and the
// export fuzzer. Unlike an ordinary builder this one remembers where every
// field it wrote lies, so a test can set each of them to hostile values.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <orvocss/records.h>

namespace orvo::rel {

// One integer field of a built block: its offset and width in bytes.
struct BlockField {
    std::string name;
    std::size_t offset;
    unsigned width; // 1, 2 or 4
};

struct RecordSpec {
    OrvoStyleRecordHeader header{};   // recordSize and nameSize are filled in
    std::u16string name;
    std::vector<std::uint8_t> attributes; // appended after the name as they are
};

struct SectionSpec {
    std::uint16_t type = ORVO_SECTION_TYPE_STYLES;
    std::u16string name = u"Styles";
    std::vector<std::uint8_t> data;
};

struct BlockSpec {
    std::uint16_t formatVersion = 1200;
    std::vector<SectionSpec> sections{SectionSpec{}};
    // When not empty, the table follows these extra items (their tails, i.e.
    // the bytes after the 36 fixed ones) and the sections are not walked.
    std::vector<std::vector<std::uint8_t>> extraItems;
    std::uint16_t tableHeaderSize = 34; // the table's own 42 bytes, counted from 8
    std::vector<std::uint8_t> area1, area2;
    std::vector<RecordSpec> records;
    std::size_t trailingBytes = 0; // zero bytes after the last record
};

struct BuiltBlock {
    std::vector<std::uint8_t> bytes;
    std::vector<BlockField> fields;
};

BuiltBlock buildBlock(const BlockSpec &spec);

// A record header with every field "not set" the way a host writes it.
OrvoStyleRecordHeader blankHeader(std::uint16_t styleKind);
void setFontName(OrvoStyleRecordHeader &header, const char *name);

// About thirty styles of both kinds touching every field the export maps:
// a default style, body, headings based on one another, lists, borders,
// colours, character styles with partial valid flags.
BlockSpec realisticBlockSpec();

// The records of a StyleListBlock (import output) wrapped in a StyleDataBlock
// with one section, in the order the import wrote them.
std::vector<std::uint8_t> blockFromStyleList(const std::uint8_t *list, std::size_t size);

void put16(std::vector<std::uint8_t> &bytes, std::size_t offset, std::uint16_t value);
void put32(std::vector<std::uint8_t> &bytes, std::size_t offset, std::uint32_t value);
std::uint16_t get16(const std::uint8_t *p);
std::uint32_t get32(const std::uint8_t *p);

} // namespace orvo::rel
