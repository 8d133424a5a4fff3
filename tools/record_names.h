#pragma once
// Names for the numbers in style records: attribute kinds and codes as in the
// record layout, and the names of the bits of the flag words. The readable
// dump and the JSON schema both use these, so a name means one thing.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvotool {

struct NamedValue {
    std::uint32_t value;
    const char *name;
};

// AttributeKind and AttributeCode names ("Display", "TableCell"), as the
// record dump spells them; empty for an unknown number.
std::string attributeKindName(std::uint32_t kind);
std::string attributeCodeName(std::uint32_t code);
std::optional<std::uint32_t> attributeKindByName(std::string_view name);
std::optional<std::uint32_t> attributeCodeByName(std::string_view name);
// Kinds whose records carry an amount (attrCode is the unit).
bool isMeasureKind(std::uint32_t kind);

// Bit names of charValidFlags, paraValidFlags, cellValidFlags, borderFlags
// and paragraphFlags (bits 0-13).
const std::vector<NamedValue> &charValidBits();
const std::vector<NamedValue> &paraValidBits();
const std::vector<NamedValue> &cellValidBits();
const std::vector<NamedValue> &borderBits();
const std::vector<NamedValue> &paragraphFlagBits();

// "fontName fontSize" for the bits of value that have names, then any other
// bits as one hexadecimal number.
std::string bitNames(std::uint32_t value, const std::vector<NamedValue> &names);

const char *styleKindName(std::uint32_t kind);    // "paragraph", "character", "no kind"
const char *alignmentName(unsigned alignment);    // bits 14-15 of paragraphFlags
const char *listTypeName(std::uint32_t listType); // "bullets", "decimal", ...
const char *bulletName(std::uint32_t bulletChar); // "disc", "circle", "square" or null

} // namespace orvotool
