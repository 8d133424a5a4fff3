/*
 * Converts between style entries and the StyleDataBlock that passes between a host and the filter.
 * Writing hands each record to StyleBlockBuilder, which makes the bytes. Reading walks the block
 * by offsets: through the extra items if there are some, else past the sections, to the style
 * table, and then from record to record. Offsets are checked against the block's size on the way,
 * and the first that does not fit throws ToolError.
 */
#include "host_block.h"

#include <cstring>

#include <orvocss/host/style_block_builder.h>
#include "tool_error.h"

namespace orvotool {

std::vector<std::uint8_t> buildHostBlock(const std::vector<StyleEntry> &styles) {
    if (styles.size() > UINT16_MAX) throw ToolError("more styles than a style table can hold (65535)");
    orvo::host::StyleBlockBuilder builder;
    builder.version(hostFormatVersion);
    for (const auto &s : styles) {
        // A host keeps "no list" as listType 1. The import leaves the field
        // 0 when the style sheet says nothing about lists (the listType bit
        // of paraValidFlags clear), which the export would write as a bullet
        // list; records handed back are stored as a host stores them.
        OrvoStyleRecordHeader header = s.header;
        if (header.listType == 0 && !(header.paraValidFlags & ORVO_PV_LIST_TYPE)) header.listType = ORVO_LIST_NONE;
        builder.add(header, s.name, attributeBytes(s));
    }
    return builder.build();
}

std::vector<StyleEntry> readHostBlock(const std::vector<std::uint8_t> &block, const std::string &origin) {
    auto bad = [&origin](const std::string &what) -> ToolError { return ToolError(origin + ": " + what); };
    auto need = [&](std::uint64_t offset, std::uint64_t count, const char *what) {
        // Subtracting from the size instead of adding offset and count keeps a huge count from
        // wrapping round; the first test makes sure that the difference is not negative.
        if (offset > block.size() || count > block.size() - offset) throw bad(std::string(what) + " reaches past the end of the block");
    };
    auto u16 = [&](std::uint64_t offset, const char *what) {
        need(offset, 2, what);
        std::uint16_t v;
        std::memcpy(&v, block.data() + offset, 2);
        return v;
    };
    auto u32 = [&](std::uint64_t offset, const char *what) {
        need(offset, 4, what);
        std::uint32_t v;
        std::memcpy(&v, block.data() + offset, 4);
        return v;
    };

    need(0, sizeof(OrvoStyleDataHeader) + 1, "the header");
    OrvoStyleDataHeader header;
    std::memcpy(&header, block.data(), sizeof header);
    if (header.sectionCount == 0 || header.firstSectionOffset < sizeof header) throw bad("the header names no section");

    std::uint64_t p = 0;
    if (header.extraItemCount != 0) {
        p = header.firstExtraItemOffset;
        // Each item is a fixed part plus as many bytes as its tail field says, and the style table
        // starts where the last item ends.
        for (unsigned i = 0; i < header.extraItemCount; ++i) p += ORVO_EXTRA_ITEM_SIZE + u32(p + ORVO_EXTRA_ITEM_TAIL_OFFSET, "an extra item");
    } else {
        p = header.firstSectionOffset;
        for (unsigned i = 0; i < header.sectionCount; ++i) {
            std::uint32_t word = u32(p, "a section");
            if ((word >> 16) != ORVO_SECTION_TYPE_STYLES) throw bad("section " + std::to_string(i + 1) + " is not of type 2");
            // After the 4-byte word come n + 1 units of 2 bytes, n being its low half: with n = 3
            // they take 8 bytes and q is p + 12. The length at q then leads past the section's
            // data.
            std::uint64_t q = p + 4 + 2 * (std::uint64_t{word & 0xFFFF} + 1);
            p = q + 4 + u32(q, "a section");
        }
    }
    need(p, sizeof(OrvoStyleTable), "the style table");
    OrvoStyleTable table;
    std::memcpy(&table, block.data() + p, sizeof table);
    std::vector<StyleEntry> styles;
    // A table without records gives an empty list, not an error.
    if (table.tableSize <= 48 || table.styleCount == 0) return styles;

    std::uint64_t record = p + 8 + table.tableHeaderSize + table.areaSize1 + table.areaSize2;
    for (unsigned i = 0; i < table.styleCount; ++i) {
        need(record, ORVO_RECORD_HEADER_SIZE, "a style record");
        // Only the header and the name are filled in here.
        StyleEntry s;
        std::memcpy(&s.header, block.data() + record, sizeof s.header);
        std::uint64_t name = record + ORVO_RECORD_HEADER_SIZE;
        for (;; name += 2) {
            char16_t u = static_cast<char16_t>(u16(name, "a style name"));
            if (u == 0) break;
            s.name.push_back(u);
        }
        // A size of 0 would leave record where it is, and each remaining pass would read the same
        // style again.
        if (s.header.recordSize == 0) throw bad("style " + std::to_string(i + 1) + " has recordSize 0");
        styles.push_back(std::move(s));
        // s has been moved from, so the size comes from the stored entry.
        record += styles.back().header.recordSize;
    }
    return styles;
}

} // namespace orvotool
