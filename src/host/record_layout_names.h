#pragma once
// The names of the numbers in style records, in one place for everything that
// shows records to people (the record dump of the tests, the tool's
// explanations and its JSON): attribute kinds and codes, the bits of the flag
// words, the attribute kinds that carry an amount, and the header bytes that
// no field owns.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include <orvocss/records.h>

namespace orvo::host {

struct FlagName {
    std::uint32_t bit;
    const char *name;     // as the record dump spells it: "keepTogether", "borderLeft"
    const char *longName; // as the tool's explanation spells it: "keep lines together", "cellBorderLeft"
};

std::span<const FlagName> charValidFlagNames();  // charValidFlags
std::span<const FlagName> paraValidFlagNames();  // paraValidFlags
std::span<const FlagName> cellValidFlagNames();  // cellValidFlags
std::span<const FlagName> borderFlagNames();     // borderFlags
std::span<const FlagName> paragraphFlagNames();  // paragraphFlags without the alignment (bits 0-13)

// The border and padding widths of a table-cell extension, in layout order:
// the valid flag of each (and so its names), where it lies, and the value a
// new extension holds.
struct CellWidthField {
    const FlagName *flag;
    std::size_t offset;
    std::int16_t unset;
};
std::span<const CellWidthField> cellWidthFields();
std::int16_t cellWidth(const OrvoTableCellExtension &cell, const CellWidthField &field);

// Appends to out the name (or longName) of each bit of value that names
// lists, in the order of the list and joined by separator; returns the bits
// of value that no entry names.
std::uint32_t appendFlagNames(std::string &out, std::uint32_t value, std::span<const FlagName> names,
                              const char *separator, const char *FlagName::*label = &FlagName::name);

std::string attributeKindName(std::uint32_t kind); // "Width", or "kind99"
std::string attributeCodeName(std::uint32_t code); // "Percent", or "code99"
// Kinds whose records carry an amount (attrCode is then the unit).
bool isMeasureKind(std::uint32_t kind);

// The bytes of OrvoStyleRecordHeader that no field owns (a new record holds
// zero there).
struct ByteRange {
    std::size_t offset, size;
};
std::span<const ByteRange> reservedHeaderBytes();

} // namespace orvo::host
