/*
 * Holds the tables that give names to the bits, kinds and codes of a style record, and the
 * functions that look them up. Flag tables are handed out as spans and read by appendFlagNames,
 * which turns a bit set into text and returns what it could not name. Attribute kinds and codes
 * are instead array indices, with a numbered fallback for gaps. The cell width table ties a flag
 * to a byte offset and a default, and cellWidth reads the field through that offset. All the
 * tables are constant, so calls need no particular order.
 */
#include "host/record_layout_names.h"

#include <cstddef>
#include <cstring>
#include <iterator>

namespace orvo::host {
namespace {

// Each row holds the bit, the short name used in the dump and a label for other output. Row order
// is the order in which names are printed, whatever the values of the bits.
constexpr FlagName charFlags[] = {
    {ORVO_CHAR_FONT_NAME, "fontName", "fontName"},    {ORVO_CHAR_FONT_SIZE, "fontSize", "fontSize"},
    {ORVO_CHAR_FONT_WEIGHT, "fontWeight", "fontWeight"}, {ORVO_CHAR_ITALIC, "italic", "italic"},
    {ORVO_CHAR_UNDERLINE, "underline", "underline"},  {ORVO_CHAR_STRIKEOUT, "strikeout", "strikeout"},
    {ORVO_CHAR_TEXT_COLOR, "textColor", "textColor"}, {ORVO_CHAR_BACK_COLOR, "backColor", "backColor"},
};

constexpr FlagName paraFlags[] = {
    {ORVO_PV_ALIGNMENT, "alignment", "alignment"},
    {ORVO_PV_LEFT_INDENT, "leftIndent", "leftIndent"},
    {ORVO_PV_RIGHT_INDENT, "rightIndent", "rightIndent"},
    {ORVO_PV_FIRST_LINE_INDENT, "firstLineIndent", "firstLineIndent"},
    {ORVO_PV_SPACE_BEFORE, "spaceBefore", "spaceBefore"},
    {ORVO_PV_SPACE_AFTER, "spaceAfter", "spaceAfter"},
    {ORVO_PV_LINE_SPACING, "lineSpacing", "lineSpacing"},
    {ORVO_PV_BORDER_FLAGS, "borderFlags", "borderFlags"},
    {ORVO_PV_BORDER_WIDTH, "borderWidth", "borderWidth"},
    {ORVO_PV_LIST_TYPE, "listType", "listType"},
    {ORVO_PV_LIST_LEVEL, "listLevel", "listLevel"},
    {ORVO_PV_LIST_WORD_D, "listWordD", "listWordD"},
    {ORVO_PV_BULLET_CHAR, "bulletChar", "bulletChar"},
    {ORVO_PV_LIST_WORD_E, "listWordE", "listWordE"},
    {ORVO_PV_LIST_BYTE_A, "listByteA", "listByteA"},
    {ORVO_PV_LIST_WORD_B, "listWordB", "listWordB"},
    {ORVO_PV_PARAGRAPH_FLAGS, "paragraphFlags", "paragraphFlags"},
};

// The dump shows these on its "cell" line, so it leaves the prefix out.
constexpr FlagName cellFlags[] = {
    {ORVO_CELL_BORDER_LEFT, "borderLeft", "cellBorderLeft"},
    {ORVO_CELL_BORDER_TOP, "borderTop", "cellBorderTop"},
    {ORVO_CELL_BORDER_RIGHT, "borderRight", "cellBorderRight"},
    {ORVO_CELL_BORDER_BOTTOM, "borderBottom", "cellBorderBottom"},
    {ORVO_CELL_PADDING_LEFT, "paddingLeft", "cellPaddingLeft"},
    {ORVO_CELL_PADDING_TOP, "paddingTop", "cellPaddingTop"},
    {ORVO_CELL_PADDING_RIGHT, "paddingRight", "cellPaddingRight"},
    {ORVO_CELL_PADDING_BOTTOM, "paddingBottom", "cellPaddingBottom"},
    {ORVO_CELL_BACK_COLOR, "backColor", "cellBackColor"},
    {ORVO_CELL_VERTICAL_ALIGN, "verticalAlign", "cellVerticalAlign"},
};

// Rows refer to cellFlags by position, so inserting or moving a row there silently pairs widths
// with the wrong names unless the indices here change too. The last number is the value that
// counts as unset: 30 for left and right padding, 0 for the rest.
constexpr CellWidthField cellWidths[] = {
    {&cellFlags[0], offsetof(OrvoTableCellExtension, cellBorderLeft), 0},
    {&cellFlags[1], offsetof(OrvoTableCellExtension, cellBorderTop), 0},
    {&cellFlags[2], offsetof(OrvoTableCellExtension, cellBorderRight), 0},
    {&cellFlags[3], offsetof(OrvoTableCellExtension, cellBorderBottom), 0},
    {&cellFlags[4], offsetof(OrvoTableCellExtension, cellPaddingLeft), 30},
    {&cellFlags[5], offsetof(OrvoTableCellExtension, cellPaddingTop), 0},
    {&cellFlags[6], offsetof(OrvoTableCellExtension, cellPaddingRight), 30},
    {&cellFlags[7], offsetof(OrvoTableCellExtension, cellPaddingBottom), 0},
};

constexpr FlagName borderFlags[] = {
    {ORVO_BORDER_LEFT, "left", "left"},       {ORVO_BORDER_RIGHT, "right", "right"},
    {ORVO_BORDER_TOP, "top", "top"},          {ORVO_BORDER_BOTTOM, "bottom", "bottom"},
    {ORVO_BORDER_SINGLE, "single", "single"}, {ORVO_BORDER_DOUBLE, "double", "double"},
};

// Alignment has no row because it is a number spread over several bits; dumpHeader takes it out
// before using this table.
constexpr FlagName paragraphFlags[] = {
    {ORVO_PARA_KEEP_TOGETHER, "keepTogether", "keep lines together"},
    {ORVO_PARA_KEEP_WITH_NEXT, "keepWithNext", "keep with next"},
    {ORVO_PARA_BREAK_BEFORE, "breakBefore", "page break before"},
    {ORVO_PARA_WIDOWS_2, "widows2", "widow control 2"},
    {ORVO_PARA_WIDOWS_3, "widows3", "widow control 3"},
    {ORVO_PARA_WIDOWS_4, "widows4", "widow control 4"},
};

// Offsets come from offsetof but sizes are written by hand, so a change to a reserved area in the
// layout needs the same change here. A range must end inside the header, since dumpHeader indexes
// a copy of it with these numbers.
constexpr ByteRange reservedBytes[] = {
    {offsetof(OrvoStyleRecordHeader, reserved6), 2},    {offsetof(OrvoStyleRecordHeader, reserved12), 6},
    {offsetof(OrvoStyleRecordHeader, reserved23), 5},   {offsetof(OrvoStyleRecordHeader, reserved60), 16},
    {offsetof(OrvoStyleRecordHeader, reserved140), 2},  {offsetof(OrvoStyleRecordHeader, reserved170), 42},
    {offsetof(OrvoStyleRecordHeader, reserved228), 18}, {offsetof(OrvoStyleRecordHeader, reserved256), 18},
};

} // namespace

// These spans view arrays that last for the whole run, so callers may keep them. Lengths come from
// the arrays, so a new row needs no count updated.
std::span<const FlagName> charValidFlagNames() { return charFlags; }
std::span<const FlagName> paraValidFlagNames() { return paraFlags; }
std::span<const FlagName> cellValidFlagNames() { return cellFlags; }
std::span<const FlagName> borderFlagNames() { return borderFlags; }
std::span<const FlagName> paragraphFlagNames() { return paragraphFlags; }
std::span<const ByteRange> reservedHeaderBytes() { return reservedBytes; }
std::span<const CellWidthField> cellWidthFields() { return cellWidths; }

std::int16_t cellWidth(const OrvoTableCellExtension &cell, const CellWidthField &field)
{
    std::int16_t value;
    // Copying the bytes avoids any demand on alignment or on the member's declared type. The
    // offset must leave two bytes inside the extension, which holds for the rows of cellWidths.
    std::memcpy(&value, reinterpret_cast<const unsigned char *>(&cell) + field.offset, sizeof value);
    return value;
}

// Works on its own copy of value, clearing each bit once it is named. With rows for 1 and 2, a
// value of 5 appends the name for 1 and returns 4. A return of 0 means that everything was named.
std::uint32_t appendFlagNames(std::string &out, std::uint32_t value, std::span<const FlagName> names,
                              const char *separator, const char *FlagName::*label)
{
    // Tracks names added by this call rather than testing out for emptiness, so text already in
    // out gets no separator; a caller that continues a list adds its own.
    bool first = true;
    for (const FlagName &flag : names) {
        if ((value & flag.bit) == 0)
            continue;
        if (!first)
            out += separator;
        out += flag.*label;
        first = false;
        // A row with several bits matches on any one of them and clears them all, so later rows
        // see only what is left.
        value &= ~flag.bit;
    }
    return value;
}

std::string attributeKindName(std::uint32_t kind)
{
    // The position in the array is the kind: Display is 1 and PageBreakBefore is 21. The null
    // entries keep later names at their index and must not be removed.
    static const char *const names[] = {
        nullptr,          "Display",    "FontSizeRelative", "MarginAll",          "MarginLeft",
        "MarginTop",      "MarginRight", "MarginBottom",    "WhiteSpace",         "Width",
        nullptr,          nullptr,      "TextIndentRelative", "Position",         "OffsetTop",
        "OffsetLeft",     "OffsetRight", "OffsetBottom",    "Height",             "Float",
        "PageBreakAfter", "PageBreakBefore",
    };
    // The range is tested before the array is read. Kind 10 hits a gap and kind 22 is past the
    // end, so they give "kind10" and "kind22".
    if (kind < std::size(names) && names[kind])
        return names[kind];
    return "kind" + std::to_string(kind);
}

std::string attributeCodeName(std::uint32_t code)
{
    // One numbering serves every attribute kind, with units such as Twips (4) and Percent (5)
    // beside keywords such as Block (7) and Auto (37). The lookup doesn't check whether a code
    // suits its kind. Gaps work as in the kind table: 24 gives "code24".
    static const char *const names[] = {
        nullptr,          nullptr,          nullptr,      nullptr,         "Twips",
        "Percent",        "Inline",         "Block",      "RunIn",         "Compact",
        "Marker",         "Table",          "InlineTable", "TableRowGroup", "TableHeaderGroup",
        "TableFooterGroup", "TableRow",     "TableColumnGroup", "TableColumn", "TableCell",
        "TableCaption",   "None",           "Hidden",     "ListItem",      nullptr,
        "Normal",         "Pre",            "NoWrap",     "Static",        "Relative",
        "Absolute",       "Fixed",          nullptr,      "Right",         "Left",
        "Always",         "Avoid",          "Auto",
    };
    if (code < std::size(names) && names[code])
        return names[code];
    return "code" + std::to_string(code);
}

// dumpAttribute relies on this to choose the record size it expects. Unknown kinds give false and
// are therefore held to the plain size, so a new kind that carries an amount has to be added here.
bool isMeasureKind(std::uint32_t kind)
{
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

} // namespace orvo::host
