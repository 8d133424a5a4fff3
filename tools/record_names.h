#pragma once
// Names for the numbers in style records as the tool shows them: attribute
// kinds and codes and the flag bits from the tables the record dump uses too
// (host/record_layout_names.h), so a name means one thing, and the wording of
// the tool's explanations.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "host/record_layout_names.h"

namespace orvotool {

// AttributeKind and AttributeCode names ("Display", "TableCell"), as the
// record dump spells them; empty for an unknown number.
std::string attributeKindName(std::uint32_t kind);
std::string attributeCodeName(std::uint32_t code);
std::optional<std::uint32_t> attributeKindByName(std::string_view name);
std::optional<std::uint32_t> attributeCodeByName(std::string_view name);

// "fontName, fontSize" for the bits of value that names lists (their long
// names), then any other bits as "other bits 0x..".
std::string bitNames(std::uint32_t value, std::span<const orvo::host::FlagName> names);

const char *styleKindName(std::uint32_t kind);    // "paragraph", "character", "no kind"
const char *alignmentName(unsigned alignment);    // bits 14-15 of paragraphFlags
const char *listTypeName(std::uint32_t listType); // "bullets", "decimal", ...
const char *bulletName(std::uint32_t bulletChar); // "disc", "circle", "square" or null

} // namespace orvotool
