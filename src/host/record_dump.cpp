/*
 * Turns parsed style records into indented text by appending to a single string. dumpStyle writes
 * a title line, passes the header to dumpHeader, then sends the attributes one by one to
 * dumpAttribute, which hands a table-cell extension on to dumpCell. Flag, kind and code names and
 * the places of the reserved bytes come from the tables in record_layout_names. A kind, code or
 * flag bit without a name is printed as a number, so unusual records still show what they hold. No
 * state is kept between calls, and the records are only read.
 */
#include "host/record_dump.h"

#include <cstdio>
#include <cstring>
#include <span>

namespace orvo::host {
namespace {

// The bits' names joined by "|", then any bits without a name in hex.
std::string flagText(std::uint32_t value, std::span<const FlagName> names)
{
    std::string out;
    // appendFlagNames returns the bits it found no name for. If "italic" is matched and 0x100 is
    // left over, the result is "italic|0x100"; a value of 0 gives an empty string.
    if (const std::uint32_t rest = appendFlagNames(out, value, names, "|")) {
        char text[16];
        std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(rest));
        if (!out.empty())
            out += '|';
        out += text;
    }
    return out;
}

std::string hex(std::uint32_t value)
{
    // The longest result, "0xffffffff", takes 11 bytes with its terminator.
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(value));
    return text;
}

// 0x00BBGGRR as #rrggbb; anything with high bits as hex.
std::string colourText(std::uint32_t value)
{
    // Only the low three bytes have a place in #rrggbb, so a value above them goes out whole as
    // hex instead of losing its top byte.
    if (value > 0xFFFFFFu)
        return hex(value);
    char text[8];
    // Red is the lowest byte: 0x000000FF becomes "#ff0000". The masks keep each part to two
    // digits, so the text and its terminator fill the 8 bytes exactly.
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

// Zero counts as "not set" and prints nothing. The long long parameter lets signed and unsigned
// header fields share this one helper, and negative indents keep their sign.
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
    // The null result for an unknown kind tells dumpStyle to print the number instead.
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

void dumpHeader(std::string &out, const OrvoStyleRecordHeader &h)
{
    field(out, "parentIndex", h.parentIndex);
    field(out, "fontSize", h.fontSize);
    field(out, "fontWeight", h.fontWeight);
    field(out, "italic", h.italic);
    field(out, "underline", h.underline);
    field(out, "strikeout", h.strikeout);
    // The valid flag brings the line out even for an empty name, so a name deliberately set to
    // nothing shows as fontName="". The same flag governs the wide name below.
    if (h.fontName[0] != '\0' || (h.charValidFlags & ORVO_CHAR_FONT_NAME))
        line(out, "  ", "fontName=" + fixedAnsi(h));
    if (h.fontNameWide[0] != 0 || (h.charValidFlags & ORVO_CHAR_FONT_NAME))
        line(out, "  ", "fontNameWide=" + fixedWide(h));
    // Compared with the marker rather than with zero, because zero is a real colour here and
    // prints as #000000.
    if (h.textColor != ORVO_TEXT_COLOR_UNSET)
        line(out, "  ", "textColor=" + colourText(h.textColor));
    if (h.backColor != ORVO_BACK_COLOR_UNSET)
        line(out, "  ", "backColor=" + colourText(h.backColor));
    if (h.paragraphFlags != 0) {
        std::string text;
        // Alignment is a small number inside the flags, not a set of separate bits. Zero skips the
        // branch, so "left" is never printed and only holds index 0 in place. The shifted value
        // must stay within the four names.
        if (const unsigned align = (h.paragraphFlags & ORVO_PARA_ALIGN_MASK) >> ORVO_PARA_ALIGN_SHIFT) {
            static const char *const names[] = {"left", "right", "center", "justify"};
            text = std::string("align:") + names[align];
        }
        // The alignment bits are removed first; otherwise flagText would report them as unnamed
        // hex.
        if (const std::uint32_t rest = h.paragraphFlags & ~ORVO_PARA_ALIGN_MASK) {
            if (!text.empty())
                text += '|';
            text += flagText(rest, paragraphFlagNames());
        }
        line(out, "  ", "paragraphFlags=" + text);
    }
    field(out, "leftIndent", h.leftIndent);
    field(out, "rightIndent", h.rightIndent);
    field(out, "firstLineIndent", h.firstLineIndent);
    field(out, "spaceBefore", h.spaceBefore);
    field(out, "spaceAfter", h.spaceAfter);
    if (h.lineSpacing != 0) {
        // With the exact flag the low 15 bits are the amount; without it the whole number is a
        // percentage, so 150 prints as "lineSpacing=150%".
        if (h.lineSpacing & ORVO_LINE_SPACING_EXACT)
            line(out, "  ", "lineSpacing=exact:" + std::to_string(h.lineSpacing & 0x7FFF));
        else
            line(out, "  ", "lineSpacing=" + std::to_string(h.lineSpacing) + "%");
    }
    if (h.borderFlags != 0)
        line(out, "  ", "borderFlags=" + flagText(h.borderFlags, borderFlagNames()));
    field(out, "borderWidth", h.borderWidth);
    field(out, "borderDistance", h.borderDistance);
    if (h.listType != 0) {
        const char *name = listTypeName(h.listType);
        // The temporary from to_string lives until the end of the full expression, by which time
        // its characters have been copied. Storing the c_str() pointer in a variable first would
        // leave it dangling.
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
        line(out, "  ", "charValid=" + flagText(h.charValidFlags, charValidFlagNames()));
    if (h.paraValidFlags != 0)
        line(out, "  ", "paraValid=" + flagText(h.paraValidFlags, paraValidFlagNames()));

    // The reserved areas are given as byte offsets into the header, so it is viewed as plain
    // bytes. An area at offset 12 with size 6 checks bytes 12 to 17 and prints a line for each one
    // that is not zero.
    unsigned char bytes[sizeof h];
    std::memcpy(bytes, &h, sizeof h);
    for (const ByteRange &area : reservedHeaderBytes())
        for (std::size_t i = area.offset; i < area.offset + area.size; ++i)
            if (bytes[i] != 0)
                line(out, "  ", "reserved@" + std::to_string(i) + "=" + hex(bytes[i]));
}

void dumpCell(std::string &out, const OrvoTableCellExtension &cell)
{
    std::string text = "cell";
    for (const CellWidthField &width : cellWidthFields()) {
        const std::int16_t value = cellWidth(cell, width);
        // Each width has its own default, so a left padding of 0 is printed while the usual 30 is
        // not, unless its valid flag is set.
        if (value != width.unset || (cell.cellValidFlags & width.flag->bit))
            text += std::string(" ") + width.flag->name + "=" + std::to_string(value);
    }
    if (cell.cellBackColor != ORVO_BACK_COLOR_UNSET || (cell.cellValidFlags & ORVO_CELL_BACK_COLOR))
        text += " backColor=" + colourText(cell.cellBackColor);
    if (cell.cellVerticalAlign != 0 || (cell.cellValidFlags & ORVO_CELL_VERTICAL_ALIGN)) {
        static const char *const names[] = {"top", "middle", "bottom"};
        text += " verticalAlign=";
        // Values of 3 and up have no name and appear as a number; the test also keeps the index
        // inside the array.
        text += cell.cellVerticalAlign < 3 ? names[cell.cellVerticalAlign] : std::to_string(cell.cellVerticalAlign);
    }
    // Adding 21 to the index makes the first of these bytes print as reserved@21.
    for (std::size_t i = 0; i < sizeof cell.reserved21; ++i)
        if (cell.reserved21[i] != 0)
            text += " reserved@" + std::to_string(21 + i) + "=" + hex(cell.reserved21[i]);
    // Written even when no flag is set; the line then ends in "valid=".
    text += " valid=" + flagText(cell.cellValidFlags, cellValidFlagNames());
    line(out, "    ", text);
}

void dumpAttribute(std::string &out, const ListedAttribute &attribute)
{
    const OrvoAttributeRecord &head = attribute.head;
    std::string text = attributeKindName(head.attrKind) + " " + attributeCodeName(head.attrCode);
    if (attribute.amount)
        text += " " + std::to_string(*attribute.amount);
    const bool measure = isMeasureKind(head.attrKind);
    // The size depends on the shape of the record: measures first, then a Display record that
    // carries a cell extension, then the plain record. Only a size that differs from this is
    // printed.
    const std::uint32_t expectedSize = measure ? ORVO_MEASURE_SIZE
                                       : head.attrKind == ORVO_ATTR_DISPLAY && attribute.tableCell
                                           ? ORVO_TABLE_DISPLAY_SIZE
                                           : ORVO_ATTR_SIZE;
    if (head.attrSize != expectedSize)
        text += " size=" + std::to_string(head.attrSize);
    // The expected param follows from whether an amount is present, not from the kind.
    if (head.attrParam != (attribute.amount ? ORVO_MEASURE_PARAM : 0u))
        text += " param=" + std::to_string(head.attrParam);
    if (head.attrReserved != 0)
        text += " reserved=" + std::to_string(head.attrReserved);
    line(out, "  ", text);
    // Comes after the attribute's own line, so the deeper-indented cell line stands beneath it.
    if (attribute.tableCell)
        dumpCell(out, *attribute.tableCell);
}

} // namespace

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

// The result ends in a newline, which lets dumpStyles join records without a separator.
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

} // namespace orvo::host
