#include "host/record_dump.h"

#include <cstdio>
#include <cstring>
#include <iterator>

namespace orvo::host {
namespace {

struct FlagName {
    std::uint32_t bit;
    const char *name;
};

constexpr FlagName charFlags[] = {
    {ORVO_CHAR_FONT_NAME, "fontName"},   {ORVO_CHAR_FONT_SIZE, "fontSize"},   {ORVO_CHAR_FONT_WEIGHT, "fontWeight"},
    {ORVO_CHAR_ITALIC, "italic"},        {ORVO_CHAR_UNDERLINE, "underline"}, {ORVO_CHAR_STRIKEOUT, "strikeout"},
    {ORVO_CHAR_TEXT_COLOR, "textColor"}, {ORVO_CHAR_BACK_COLOR, "backColor"},
};

constexpr FlagName paraFlags[] = {
    {ORVO_PV_ALIGNMENT, "alignment"},        {ORVO_PV_LEFT_INDENT, "leftIndent"},
    {ORVO_PV_RIGHT_INDENT, "rightIndent"},   {ORVO_PV_FIRST_LINE_INDENT, "firstLineIndent"},
    {ORVO_PV_SPACE_BEFORE, "spaceBefore"},   {ORVO_PV_SPACE_AFTER, "spaceAfter"},
    {ORVO_PV_LINE_SPACING, "lineSpacing"},   {ORVO_PV_BORDER_FLAGS, "borderFlags"},
    {ORVO_PV_BORDER_WIDTH, "borderWidth"},   {ORVO_PV_LIST_TYPE, "listType"},
    {ORVO_PV_LIST_LEVEL, "listLevel"},       {ORVO_PV_LIST_WORD_D, "listWordD"},
    {ORVO_PV_BULLET_CHAR, "bulletChar"},     {ORVO_PV_LIST_WORD_E, "listWordE"},
    {ORVO_PV_LIST_BYTE_A, "listByteA"},      {ORVO_PV_LIST_WORD_B, "listWordB"},
    {ORVO_PV_PARAGRAPH_FLAGS, "paragraphFlags"},
};

constexpr FlagName paragraphBits[] = {
    {ORVO_PARA_KEEP_TOGETHER, "keepTogether"}, {ORVO_PARA_KEEP_WITH_NEXT, "keepWithNext"},
    {ORVO_PARA_BREAK_BEFORE, "breakBefore"},   {ORVO_PARA_WIDOWS_2, "widows2"},
    {ORVO_PARA_WIDOWS_3, "widows3"},           {ORVO_PARA_WIDOWS_4, "widows4"},
};

constexpr FlagName borderBits[] = {
    {ORVO_BORDER_LEFT, "left"},     {ORVO_BORDER_RIGHT, "right"},   {ORVO_BORDER_TOP, "top"},
    {ORVO_BORDER_BOTTOM, "bottom"}, {ORVO_BORDER_SINGLE, "single"}, {ORVO_BORDER_DOUBLE, "double"},
};

constexpr FlagName cellBits[] = {
    {ORVO_CELL_BORDER_LEFT, "borderLeft"},     {ORVO_CELL_BORDER_TOP, "borderTop"},
    {ORVO_CELL_BORDER_RIGHT, "borderRight"},   {ORVO_CELL_BORDER_BOTTOM, "borderBottom"},
    {ORVO_CELL_PADDING_LEFT, "paddingLeft"},   {ORVO_CELL_PADDING_TOP, "paddingTop"},
    {ORVO_CELL_PADDING_RIGHT, "paddingRight"}, {ORVO_CELL_PADDING_BOTTOM, "paddingBottom"},
    {ORVO_CELL_BACK_COLOR, "backColor"},       {ORVO_CELL_VERTICAL_ALIGN, "verticalAlign"},
};

template <std::size_t N> std::string flagText(std::uint32_t value, const FlagName (&names)[N])
{
    std::string out;
    for (const FlagName &flag : names) {
        if (value & flag.bit) {
            if (!out.empty())
                out += '|';
            out += flag.name;
            value &= ~flag.bit;
        }
    }
    if (value != 0) {
        char rest[16];
        std::snprintf(rest, sizeof rest, "0x%x", static_cast<unsigned>(value));
        if (!out.empty())
            out += '|';
        out += rest;
    }
    return out;
}

std::string hex(std::uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(value));
    return text;
}

// 0x00BBGGRR as #rrggbb; anything with high bits as hex.
std::string colourText(std::uint32_t value)
{
    if (value > 0xFFFFFFu)
        return hex(value);
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", static_cast<unsigned>(value & 0xFF),
                  static_cast<unsigned>((value >> 8) & 0xFF), static_cast<unsigned>((value >> 16) & 0xFF));
    return text;
}

void line(std::string &out, const char *indent, const std::string &text)
{
    out += indent;
    out += text;
    out += '\n';
}

void field(std::string &out, const char *name, long long value)
{
    if (value != 0)
        line(out, "  ", std::string(name) + "=" + std::to_string(value));
}

// The 32-byte ANSI face name, up to its first zero byte (bytes shown as units).
std::string fixedAnsi(const OrvoStyleRecordHeader &h)
{
    std::u16string wide;
    for (std::size_t i = 0; i < sizeof h.fontName && h.fontName[i] != '\0'; ++i)
        wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(h.fontName[i])));
    return quotedName(wide);
}

// The 32-unit wide face name, up to its first zero unit.
std::string fixedWide(const OrvoStyleRecordHeader &h)
{
    std::uint16_t units[32];
    std::memcpy(units, h.fontNameWide, sizeof units);
    std::u16string wide;
    for (std::uint16_t unit : units) {
        if (unit == 0)
            break;
        wide.push_back(static_cast<char16_t>(unit));
    }
    return quotedName(wide);
}

const char *kindName(std::uint16_t kind)
{
    switch (kind) {
    case ORVO_KIND_NONE: return "none";
    case ORVO_KIND_PARAGRAPH: return "paragraph";
    case ORVO_KIND_CHARACTER: return "character";
    default: return nullptr;
    }
}

const char *listTypeName(std::uint16_t type)
{
    switch (type) {
    case ORVO_LIST_NONE: return "none";
    case ORVO_LIST_BULLET: return "bullet";
    case ORVO_LIST_DECIMAL: return "decimal";
    case ORVO_LIST_LOWER_ALPHA: return "lowerAlpha";
    case ORVO_LIST_UPPER_ALPHA: return "upperAlpha";
    case ORVO_LIST_UPPER_ROMAN: return "upperRoman";
    case ORVO_LIST_LOWER_ROMAN: return "lowerRoman";
    default: return nullptr;
    }
}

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

void dumpHeader(std::string &out, const OrvoStyleRecordHeader &h)
{
    field(out, "parentIndex", h.parentIndex);
    field(out, "fontSize", h.fontSize);
    field(out, "fontWeight", h.fontWeight);
    field(out, "italic", h.italic);
    field(out, "underline", h.underline);
    field(out, "strikeout", h.strikeout);
    if (h.fontName[0] != '\0' || (h.charValidFlags & ORVO_CHAR_FONT_NAME))
        line(out, "  ", "fontName=" + fixedAnsi(h));
    if (h.fontNameWide[0] != 0 || (h.charValidFlags & ORVO_CHAR_FONT_NAME))
        line(out, "  ", "fontNameWide=" + fixedWide(h));
    if (h.textColor != ORVO_TEXT_COLOR_UNSET)
        line(out, "  ", "textColor=" + colourText(h.textColor));
    if (h.backColor != ORVO_BACK_COLOR_UNSET)
        line(out, "  ", "backColor=" + colourText(h.backColor));
    if (h.paragraphFlags != 0) {
        std::string text;
        if (const unsigned align = (h.paragraphFlags & ORVO_PARA_ALIGN_MASK) >> ORVO_PARA_ALIGN_SHIFT) {
            static const char *const names[] = {"left", "right", "center", "justify"};
            text = std::string("align:") + names[align];
        }
        if (const std::uint32_t rest = h.paragraphFlags & ~ORVO_PARA_ALIGN_MASK) {
            if (!text.empty())
                text += '|';
            text += flagText(rest, paragraphBits);
        }
        line(out, "  ", "paragraphFlags=" + text);
    }
    field(out, "leftIndent", h.leftIndent);
    field(out, "rightIndent", h.rightIndent);
    field(out, "firstLineIndent", h.firstLineIndent);
    field(out, "spaceBefore", h.spaceBefore);
    field(out, "spaceAfter", h.spaceAfter);
    if (h.lineSpacing != 0) {
        if (h.lineSpacing & ORVO_LINE_SPACING_EXACT)
            line(out, "  ", "lineSpacing=exact:" + std::to_string(h.lineSpacing & 0x7FFF));
        else
            line(out, "  ", "lineSpacing=" + std::to_string(h.lineSpacing) + "%");
    }
    if (h.borderFlags != 0)
        line(out, "  ", "borderFlags=" + flagText(h.borderFlags, borderBits));
    field(out, "borderWidth", h.borderWidth);
    field(out, "borderDistance", h.borderDistance);
    if (h.listType != 0) {
        const char *name = listTypeName(h.listType);
        line(out, "  ", std::string("listType=") + (name ? name : std::to_string(h.listType).c_str()));
    }
    field(out, "listLevel", h.listLevel);
    if (h.listByteA != 0)
        line(out, "  ", "listByteA=" + hex(h.listByteA));
    field(out, "listWordA", h.listWordA);
    field(out, "listWordB", h.listWordB);
    field(out, "listWordC", h.listWordC);
    field(out, "listWordD", h.listWordD);
    if (h.bulletChar != 0)
        line(out, "  ", "bulletChar=" + hex(h.bulletChar));
    if (h.listWordE != 0)
        line(out, "  ", "listWordE=" + hex(h.listWordE));
    if (h.charValidFlags != 0)
        line(out, "  ", "charValid=" + flagText(h.charValidFlags, charFlags));
    if (h.paraValidFlags != 0)
        line(out, "  ", "paraValid=" + flagText(h.paraValidFlags, paraFlags));

    // Bytes no field owns: a new record holds zero there.
    static constexpr struct {
        std::size_t offset, size;
    } reserved[] = {
        {offsetof(OrvoStyleRecordHeader, reserved6), 2},    {offsetof(OrvoStyleRecordHeader, reserved12), 6},
        {offsetof(OrvoStyleRecordHeader, reserved23), 5},   {offsetof(OrvoStyleRecordHeader, reserved60), 16},
        {offsetof(OrvoStyleRecordHeader, reserved140), 2},  {offsetof(OrvoStyleRecordHeader, reserved170), 42},
        {offsetof(OrvoStyleRecordHeader, reserved228), 18}, {offsetof(OrvoStyleRecordHeader, reserved256), 18},
    };
    unsigned char bytes[sizeof h];
    std::memcpy(bytes, &h, sizeof h);
    for (const auto &area : reserved)
        for (std::size_t i = area.offset; i < area.offset + area.size; ++i)
            if (bytes[i] != 0)
                line(out, "  ", "reserved@" + std::to_string(i) + "=" + hex(bytes[i]));
}

void dumpCell(std::string &out, const OrvoTableCellExtension &cell)
{
    std::string text = "cell";
    const auto item = [&](const char *name, long long value, long long unset, std::uint32_t bit) {
        if (value != unset || (cell.cellValidFlags & bit))
            text += std::string(" ") + name + "=" + std::to_string(value);
    };
    item("borderLeft", cell.cellBorderLeft, 0, ORVO_CELL_BORDER_LEFT);
    item("borderTop", cell.cellBorderTop, 0, ORVO_CELL_BORDER_TOP);
    item("borderRight", cell.cellBorderRight, 0, ORVO_CELL_BORDER_RIGHT);
    item("borderBottom", cell.cellBorderBottom, 0, ORVO_CELL_BORDER_BOTTOM);
    item("paddingLeft", cell.cellPaddingLeft, 30, ORVO_CELL_PADDING_LEFT);
    item("paddingTop", cell.cellPaddingTop, 0, ORVO_CELL_PADDING_TOP);
    item("paddingRight", cell.cellPaddingRight, 30, ORVO_CELL_PADDING_RIGHT);
    item("paddingBottom", cell.cellPaddingBottom, 0, ORVO_CELL_PADDING_BOTTOM);
    if (cell.cellBackColor != ORVO_BACK_COLOR_UNSET || (cell.cellValidFlags & ORVO_CELL_BACK_COLOR))
        text += " backColor=" + colourText(cell.cellBackColor);
    if (cell.cellVerticalAlign != 0 || (cell.cellValidFlags & ORVO_CELL_VERTICAL_ALIGN)) {
        static const char *const names[] = {"top", "middle", "bottom"};
        text += " verticalAlign=";
        text += cell.cellVerticalAlign < 3 ? names[cell.cellVerticalAlign] : std::to_string(cell.cellVerticalAlign);
    }
    for (std::size_t i = 0; i < sizeof cell.reserved21; ++i)
        if (cell.reserved21[i] != 0)
            text += " reserved@" + std::to_string(21 + i) + "=" + hex(cell.reserved21[i]);
    text += " valid=" + flagText(cell.cellValidFlags, cellBits);
    line(out, "    ", text);
}

void dumpAttribute(std::string &out, const ListedAttribute &attribute)
{
    const OrvoAttributeRecord &head = attribute.head;
    std::string text = attributeKindName(head.attrKind) + " " + attributeCodeName(head.attrCode);
    if (attribute.amount)
        text += " " + std::to_string(*attribute.amount);
    const bool measure = isMeasureKind(head.attrKind);
    const std::uint32_t expectedSize = measure ? ORVO_MEASURE_SIZE
                                       : head.attrKind == ORVO_ATTR_DISPLAY && attribute.tableCell
                                           ? ORVO_TABLE_DISPLAY_SIZE
                                           : ORVO_ATTR_SIZE;
    if (head.attrSize != expectedSize)
        text += " size=" + std::to_string(head.attrSize);
    if (head.attrParam != (attribute.amount ? ORVO_MEASURE_PARAM : 0u))
        text += " param=" + std::to_string(head.attrParam);
    if (head.attrReserved != 0)
        text += " reserved=" + std::to_string(head.attrReserved);
    line(out, "  ", text);
    if (attribute.tableCell)
        dumpCell(out, *attribute.tableCell);
}

} // namespace

std::string attributeKindName(std::uint32_t kind)
{
    static const char *const names[] = {
        nullptr,          "Display",    "FontSizeRelative", "MarginAll",          "MarginLeft",
        "MarginTop",      "MarginRight", "MarginBottom",    "WhiteSpace",         "Width",
        nullptr,          nullptr,      "TextIndentRelative", "Position",         "OffsetTop",
        "OffsetLeft",     "OffsetRight", "OffsetBottom",    "Height",             "Float",
        "PageBreakAfter", "PageBreakBefore",
    };
    if (kind < std::size(names) && names[kind])
        return names[kind];
    return "kind" + std::to_string(kind);
}

std::string attributeCodeName(std::uint32_t code)
{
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

std::string quotedName(const std::u16string &name)
{
    std::string out = "\"";
    for (char16_t unit : name) {
        if (unit >= 0x20 && unit < 0x7F && unit != '"' && unit != '\\') {
            out += static_cast<char>(unit);
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(unit));
            out += escape;
        }
    }
    return out + "\"";
}

std::string dumpStyle(const ListedStyle &style)
{
    std::string out = "style " + quotedName(style.name);
    const char *kind = kindName(style.header.styleKind);
    out += std::string(" kind=") + (kind ? kind : std::to_string(style.header.styleKind).c_str());
    out += " size=" + std::to_string(style.header.recordSize) + "\n";
    dumpHeader(out, style.header);
    for (const ListedAttribute &attribute : style.attributes)
        dumpAttribute(out, attribute);
    return out;
}

std::string dumpStyles(const StyleList &list)
{
    std::string out;
    for (const ListedStyle &style : list.styles)
        out += dumpStyle(style);
    return out;
}

std::string dumpListHeader(const StyleList &list)
{
    std::string out = "list usedSize=" + std::to_string(list.header.usedSize) +
                      " records=" + std::to_string(list.header.recordCount);
    if (list.blockSize > list.header.usedSize)
        out += " blockSize=" + std::to_string(list.blockSize);
    if (!list.zeroPastUsedSize)
        out += " dirtyTail";
    return out + "\n";
}

std::string dumpStyleListBlock(const std::uint8_t *bytes, std::size_t size)
{
    return dumpStyles(StyleListReader::parse(bytes, size));
}

} // namespace orvo::host
