#pragma once
// The tool's view of style records: the fixed header, the name and the
// attribute records, read out of a StyleListBlock (what Orvo_Import returns,
// read with the host-side StyleListReader, which checks every size) and
// written back as record bytes (what a host puts into its style table).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <orvocss/records.h>

namespace orvotool {

struct AttributeEntry {
    OrvoAttributeRecord head{};
    bool hasAmount = false;           // a 24-byte measure record
    std::int32_t amount = 0;
    bool hasCell = false;             // a 52-byte Display record of a table-like style
    OrvoTableCellExtension cell{};
};

struct StyleEntry {
    OrvoStyleRecordHeader header{};
    std::u16string name;              // without its terminator
    std::vector<AttributeEntry> attributes;
};

// The records of a StyleListBlock of size bytes; throws ToolError, its
// message starting with origin, when the block is malformed.
std::vector<StyleEntry> readStyleList(const std::uint8_t *block, std::size_t size,
                                      const std::string &origin = "the filter returned a malformed block");

// The same, one record at a time: each is handed to visit and then dropped,
// so that a long list needs memory for one record only. Every record is
// checked before the first is handed on.
void forEachStyle(const std::uint8_t *block, std::size_t size, const std::function<void(StyleEntry &&)> &visit,
                  const std::string &origin = "the filter returned a malformed block");

// A StyleListBlock holding the records (header fields recomputed).
std::vector<std::uint8_t> writeStyleList(const std::vector<StyleEntry> &styles);

// The attribute records of a style, each attrSize computed from its content.
std::vector<std::uint8_t> attributeBytes(const StyleEntry &style);

// One record's bytes; recordSize, nameSize and every attrSize are computed
// from the content, whatever the entry holds.
std::vector<std::uint8_t> writeStyleRecord(const StyleEntry &style);

// A fresh header as the import starts one: colours marked as not set.
OrvoStyleRecordHeader emptyRecordHeader();

// Sum of the records' sizes as writeStyleRecord makes them.
std::size_t recordBytes(const std::vector<StyleEntry> &styles);

} // namespace orvotool
