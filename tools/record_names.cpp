#include "record_names.h"

#include <cstdio>

#include <orvocss/records.h>

#include "host/record_dump.h"

namespace orvotool {

namespace {

const std::vector<NamedValue> charBits = {
    {ORVO_CHAR_FONT_NAME, "fontName"},   {ORVO_CHAR_FONT_SIZE, "fontSize"},   {ORVO_CHAR_FONT_WEIGHT, "fontWeight"},
    {ORVO_CHAR_ITALIC, "italic"},        {ORVO_CHAR_UNDERLINE, "underline"},  {ORVO_CHAR_STRIKEOUT, "strikeout"},
    {ORVO_CHAR_TEXT_COLOR, "textColor"}, {ORVO_CHAR_BACK_COLOR, "backColor"},
};

const std::vector<NamedValue> paraBits = {
    {ORVO_PV_ALIGNMENT, "alignment"},
    {ORVO_PV_LEFT_INDENT, "leftIndent"},
    {ORVO_PV_RIGHT_INDENT, "rightIndent"},
    {ORVO_PV_FIRST_LINE_INDENT, "firstLineIndent"},
    {ORVO_PV_SPACE_BEFORE, "spaceBefore"},
    {ORVO_PV_SPACE_AFTER, "spaceAfter"},
    {ORVO_PV_LINE_SPACING, "lineSpacing"},
    {ORVO_PV_BORDER_FLAGS, "borderFlags"},
    {ORVO_PV_BORDER_WIDTH, "borderWidth"},
    {ORVO_PV_LIST_TYPE, "listType"},
    {ORVO_PV_LIST_LEVEL, "listLevel"},
    {ORVO_PV_LIST_WORD_D, "listWordD"},
    {ORVO_PV_BULLET_CHAR, "bulletChar"},
    {ORVO_PV_LIST_WORD_E, "listWordE"},
    {ORVO_PV_LIST_BYTE_A, "listByteA"},
    {ORVO_PV_LIST_WORD_B, "listWordB"},
    {ORVO_PV_PARAGRAPH_FLAGS, "paragraphFlags"},
};

const std::vector<NamedValue> cellBits = {
    {ORVO_CELL_BORDER_LEFT, "cellBorderLeft"},     {ORVO_CELL_BORDER_TOP, "cellBorderTop"},
    {ORVO_CELL_BORDER_RIGHT, "cellBorderRight"},   {ORVO_CELL_BORDER_BOTTOM, "cellBorderBottom"},
    {ORVO_CELL_PADDING_LEFT, "cellPaddingLeft"},   {ORVO_CELL_PADDING_TOP, "cellPaddingTop"},
    {ORVO_CELL_PADDING_RIGHT, "cellPaddingRight"}, {ORVO_CELL_PADDING_BOTTOM, "cellPaddingBottom"},
    {ORVO_CELL_BACK_COLOR, "cellBackColor"},       {ORVO_CELL_VERTICAL_ALIGN, "cellVerticalAlign"},
};

const std::vector<NamedValue> borders = {
    {ORVO_BORDER_LEFT, "left"},     {ORVO_BORDER_RIGHT, "right"},   {ORVO_BORDER_TOP, "top"},
    {ORVO_BORDER_BOTTOM, "bottom"}, {ORVO_BORDER_SINGLE, "single"}, {ORVO_BORDER_DOUBLE, "double"},
};

const std::vector<NamedValue> paragraphFlags = {
    {ORVO_PARA_KEEP_TOGETHER, "keep lines together"},
    {ORVO_PARA_KEEP_WITH_NEXT, "keep with next"},
    {ORVO_PARA_BREAK_BEFORE, "page break before"},
    {ORVO_PARA_WIDOWS_2, "widow control 2"},
    {ORVO_PARA_WIDOWS_3, "widow control 3"},
    {ORVO_PARA_WIDOWS_4, "widow control 4"},
};

// The kind and code names are those of the record dump; it names unknown
// numbers "kind99" and "code99", which are no names here.
constexpr std::uint32_t highestNamedNumber = 64;

std::string known(std::string name, const char *unknownPrefix) {
    return name.rfind(unknownPrefix, 0) == 0 ? std::string() : name;
}

} // namespace

std::string attributeKindName(std::uint32_t kind) { return known(orvo::host::attributeKindName(kind), "kind"); }
std::string attributeCodeName(std::uint32_t code) { return known(orvo::host::attributeCodeName(code), "code"); }

std::optional<std::uint32_t> attributeKindByName(std::string_view name) {
    for (std::uint32_t kind = 0; kind <= highestNamedNumber; ++kind)
        if (!name.empty() && attributeKindName(kind) == name) return kind;
    return std::nullopt;
}

std::optional<std::uint32_t> attributeCodeByName(std::string_view name) {
    for (std::uint32_t code = 0; code <= highestNamedNumber; ++code)
        if (!name.empty() && attributeCodeName(code) == name) return code;
    return std::nullopt;
}

bool isMeasureKind(std::uint32_t kind) {
    switch (kind) {
    case ORVO_ATTR_FONT_SIZE_RELATIVE:
    case ORVO_ATTR_MARGIN_ALL:
    case ORVO_ATTR_MARGIN_LEFT:
    case ORVO_ATTR_MARGIN_TOP:
    case ORVO_ATTR_MARGIN_RIGHT:
    case ORVO_ATTR_MARGIN_BOTTOM:
    case ORVO_ATTR_WIDTH:
    case ORVO_ATTR_TEXT_INDENT_RELATIVE:
    case ORVO_ATTR_OFFSET_TOP:
    case ORVO_ATTR_OFFSET_LEFT:
    case ORVO_ATTR_OFFSET_RIGHT:
    case ORVO_ATTR_OFFSET_BOTTOM:
    case ORVO_ATTR_HEIGHT:
        return true;
    default:
        return false;
    }
}

const std::vector<NamedValue> &charValidBits() { return charBits; }
const std::vector<NamedValue> &paraValidBits() { return paraBits; }
const std::vector<NamedValue> &cellValidBits() { return cellBits; }
const std::vector<NamedValue> &borderBits() { return borders; }
const std::vector<NamedValue> &paragraphFlagBits() { return paragraphFlags; }

std::string bitNames(std::uint32_t value, const std::vector<NamedValue> &names) {
    std::string out;
    std::uint32_t rest = value;
    for (const auto &entry : names) {
        if ((value & entry.value) == 0) continue;
        if (!out.empty()) out += ", ";
        out += entry.name;
        rest &= ~entry.value;
    }
    if (rest != 0) {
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
