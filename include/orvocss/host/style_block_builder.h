#pragma once
// Builds a StyleDataBlock the way a host lays one out: the 14-byte header,
// sections (one of type 2 by default), optional extra items, then the
// StyleTable with its records in order. A C++ host that keeps its styles in
// its own form makes the block for Orvo_Export with it (link orvocss::host):
//
//   OrvoStyleRecordHeader h = orvo::host::StyleBlockBuilder::defaultHeader();
//   h.fontSize = -240;                         // 12pt
//   h.charValidFlags = ORVO_CHAR_FONT_SIZE;
//   HGLOBAL block = orvo::host::StyleBlockBuilder().add(h, u"Body").buildBlock();
//   ... Orvo_Export(block, ORVO_MEMORY_OUTPUT, &text, nullptr, &length); GlobalFree(block);
//
// Tests of malformed blocks start from a valid one and change the raw bytes
// at the offsets build() reports.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <orvocss/records.h>

#include <orvocss/win32_api.h>

namespace orvo::host {

struct BlockLayout {
    std::uint32_t firstSection = 0;     // offset of the first section
    std::uint32_t firstExtraItem = 0;   // offset of the first extra item (0 when none)
    std::uint32_t table = 0;            // offset of the StyleTable
    std::uint32_t firstRecord = 0;      // offset of the first StyleRecord
    std::vector<std::uint32_t> records; // offset of every StyleRecord
};

class StyleBlockBuilder {
public:
    struct Section {
        std::uint16_t type = ORVO_SECTION_TYPE_STYLES;
        std::u16string name = u"Styles";
        std::uint32_t dataBytes = 4;
    };

    // A zeroed header of the given kind with its colours unset.
    static OrvoStyleRecordHeader defaultHeader(std::uint16_t styleKind = ORVO_KIND_PARAGRAPH);

    StyleBlockBuilder &version(std::uint16_t formatVersion);
    // Replaces the sections (default: one "Styles" section of type 2).
    StyleBlockBuilder &sections(std::vector<Section> list);
    // Puts count extra items (each 36 bytes plus tailBytes) before the table;
    // the header then points at them and the walk skips the sections.
    StyleBlockBuilder &extraItems(std::uint16_t count, std::uint32_t tailBytes = 0);
    StyleBlockBuilder &areas(std::uint16_t areaSize1, std::uint16_t areaSize2);
    // Overrides the table's tableSize or styleCount (default: the real ones).
    StyleBlockBuilder &tableSize(std::uint32_t size);
    StyleBlockBuilder &styleCount(std::uint16_t count);

    // Appends a record: header fields as given, recordSize and nameSize
    // computed from the name and the bytes that follow it.
    StyleBlockBuilder &add(const OrvoStyleRecordHeader &header, std::u16string_view name,
                           const std::vector<std::uint8_t> &attributeBytes = {});
    StyleBlockBuilder &add(std::u16string_view name, std::uint16_t styleKind = ORVO_KIND_PARAGRAPH);

    std::vector<std::uint8_t> build(BlockLayout *layout = nullptr) const;
    // build() copied into a new movable global block; the caller frees it.
    HGLOBAL buildBlock(BlockLayout *layout = nullptr) const;

private:
    struct Entry {
        OrvoStyleRecordHeader header;
        std::u16string name;
        std::vector<std::uint8_t> tail;
    };

    std::uint16_t version_ = 1510;
    std::vector<Section> sections_{Section{}};
    std::uint16_t extraItemCount_ = 0;
    std::uint32_t extraItemTail_ = 0;
    std::uint16_t areaSize1_ = 0;
    std::uint16_t areaSize2_ = 0;
    bool tableSizeSet_ = false;
    std::uint32_t tableSize_ = 0;
    bool styleCountSet_ = false;
    std::uint16_t styleCount_ = 0;
    std::vector<Entry> entries_;

public:
    static constexpr std::uint16_t tableHeaderSize = 34; // offsets 8 to 41 of the table
};

// A copy of bytes in a new movable global block (exactly their size).
HGLOBAL makeGlobalBlock(const std::vector<std::uint8_t> &bytes);

} // namespace orvo::host
