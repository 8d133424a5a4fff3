/*
 * Translates between the numbers in style records and the words the tool prints or accepts.
 * Attribute names come from the host's record dump tables with the placeholders for unknown
 * numbers removed, and the reverse lookups search by calling the forward functions, so both
 * directions agree. Flag words are built from a table the caller passes in, while the wording for
 * style kinds, alignments, list types and bullets is held here.
 */
#include "record_names.h"

#include <cstdio>

#include <orvocss/records.h>

#include "host/record_layout_names.h"

namespace orvotool {

namespace {

// The kind and code names are those of the record dump; it names unknown
// numbers "kind99" and "code99", which are no names here.
constexpr std::uint32_t highestNamedNumber = 64;

// A name that begins with unknownPrefix comes back empty, so with "kind" the placeholder "kind99"
// is dropped and "Display" passes through.
std::string known(std::string name, const char *unknownPrefix) {
    return name.rfind(unknownPrefix, 0) == 0 ? std::string() : name;
}

} // namespace

std::string attributeKindName(std::uint32_t kind) { return known(orvo::host::attributeKindName(kind), "kind"); }
std::string attributeCodeName(std::uint32_t code) { return known(orvo::host::attributeCodeName(code), "code"); }

std::optional<std::uint32_t> attributeKindByName(std::string_view name) {
    // Unknown numbers map to an empty name, so without the empty check an empty input would match
    // the first unnamed number.
    for (std::uint32_t kind = 0; kind <= highestNamedNumber; ++kind)
        if (!name.empty() && attributeKindName(kind) == name) return kind;
    return std::nullopt;
}

std::optional<std::uint32_t> attributeCodeByName(std::string_view name) {
    for (std::uint32_t code = 0; code <= highestNamedNumber; ++code)
        if (!name.empty() && attributeCodeName(code) == name) return code;
    return std::nullopt;
}

std::string bitNames(std::uint32_t value, std::span<const orvo::host::FlagName> names) {
    std::string out;
    // The bits that names does not list come back in rest and are printed as one hex number.
    if (const std::uint32_t rest = orvo::host::appendFlagNames(out, value, names, ", ", &orvo::host::FlagName::longName)) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%X", static_cast<unsigned>(rest));
        if (!out.empty()) out += ", ";
        out += "other bits ";
        out += hex;
    }
    return out;
}

const char *styleKindName(std::uint32_t kind) {
    switch (kind) {
    case ORVO_KIND_PARAGRAPH: return "paragraph style";
    case ORVO_KIND_CHARACTER: return "character style";
    case ORVO_KIND_NONE: return "no kind";
    default: return "unknown kind";
    }
}

const char *alignmentName(unsigned alignment) {
    static constexpr const char *names[4] = {"left", "right", "centred", "justified"};
    // The mask keeps the index inside the table whatever the caller passes: 5 gives 1, "right".
    return names[alignment & 3];
}

const char *listTypeName(std::uint32_t listType) {
    switch (listType) {
    case ORVO_LIST_NONE: return "no list";
    case ORVO_LIST_BULLET: return "bullets";
    case ORVO_LIST_DECIMAL: return "decimal";
    case ORVO_LIST_LOWER_ALPHA: return "lower-case letters";
    case ORVO_LIST_UPPER_ALPHA: return "upper-case letters";
    case ORVO_LIST_UPPER_ROMAN: return "upper-case roman";
    case ORVO_LIST_LOWER_ROMAN: return "lower-case roman";
    default: return "unknown list type";
    }
}

const char *bulletName(std::uint32_t bulletChar) {
    switch (bulletChar) {
    case ORVO_BULLET_DISC: return "disc";
    case ORVO_BULLET_CIRCLE: return "circle";
    case ORVO_BULLET_SQUARE: return "square";
    default: return nullptr;
    }
}

} // namespace orvotool
