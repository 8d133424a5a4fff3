/*
 * Renders style records as indented text. describeStyles writes a summary line and calls
 * describeStyle for each record, which collects header fields in a Lines buffer and then appends
 * one passage per attribute record. Most fields are shown when their value differs from the unset
 * one or when their valid flag is set, so an explicitly set zero stays visible. Raw numbers are
 * printed first, with their meaning in parentheses after them. The whole list travels along
 * because a record names its base style by position in it.
 */
#include "record_text.h"

#include <cstdio>
#include <cstring>

#include "record_names.h"
#include "text_encoding.h"

namespace orvotool {

namespace {

// digits is a minimum width: 0x1F with 4 digits gives "0x001F", and a longer value is printed in
// full. Eight hex digits, the prefix and the terminator fit in buf.
std::string hex(std::uint32_t value, int digits) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%0*X", digits, static_cast<unsigned>(value));
    return buf;
}

std::string quoted(const std::string &utf8) { return "\"" + utf8 + "\""; }

// strnlen stops at the array's end, so a name that fills fontName without a terminator is still
// read within bounds.
std::string fontNameText(const OrvoStyleRecordHeader &h) {
    return ansiToUtf8(std::string(h.fontName, strnlen(h.fontName, sizeof h.fontName)));
}

// Reads up to the first zero unit or the end of the array, whichever comes first.
std::string fontNameWideText(const OrvoStyleRecordHeader &h) {
    std::u16string wide;
    for (char16_t u : h.fontNameWide) {
        if (u == 0) break;
        wide.push_back(u);
    }
    return utf16ToUtf8(wide);
}

// Collects lines of the form "indent field value (meaning)"; an empty meaning drops the
// parentheses.
class Lines {
public:
    explicit Lines(std::string indent) : indent_(std::move(indent)) {}
    void add(const std::string &field, const std::string &value, const std::string &meaning = {}) {
        text_ += indent_ + field + " " + value;
        if (!meaning.empty()) text_ += " (" + meaning + ")";
        text_ += "\n";
    }
    // Moves the text out, so it is called once, after the last add.
    std::string take() { return std::move(text_); }

private:
    std::string indent_;
    std::string text_;
};

// Text and background colours have different markers for "not set", and the background has two.
// isBack chooses which markers count; anything else is formatted as a colour.
std::string colourMeaning(std::uint32_t colour, bool isBack) {
    if (colour == ORVO_TEXT_COLOR_UNSET && !isBack) return "not set";
    if ((colour == ORVO_BACK_COLOR_UNSET || colour == ORVO_BACK_COLOR_UNSET_REDUCED) && isBack) return "not set";
    return colourAsCss(colour);
}

std::string describeCell(const OrvoTableCellExtension &c) {
    Lines out("    ");
    for (const orvo::host::CellWidthField &width : orvo::host::cellWidthFields()) {
        // A width equal to its own unset value is still listed when its valid flag is set, since
        // the flag makes it part of the style.
        const std::int16_t value = orvo::host::cellWidth(c, width);
        if (value != width.unset || (c.cellValidFlags & width.flag->bit))
            out.add(width.flag->longName, std::to_string(value), twipsAsPoints(value));
    }
    if (c.cellBackColor != ORVO_BACK_COLOR_UNSET || (c.cellValidFlags & ORVO_CELL_BACK_COLOR))
        out.add("cellBackColor", hex(c.cellBackColor, 6), colourMeaning(c.cellBackColor, true));
    static constexpr const char *aligns[3] = {"top", "middle", "bottom"};
    // The alignment is printed even when it is zero; the range check keeps values of 3 and above
    // from indexing past aligns.
    out.add("cellVerticalAlign", std::to_string(c.cellVerticalAlign),
            c.cellVerticalAlign < 3 ? aligns[c.cellVerticalAlign] : "unknown");
    out.add("cellValidFlags", hex(c.cellValidFlags, 3), bitNames(c.cellValidFlags, orvo::host::cellValidFlagNames()));
    return out.take();
}

// Writes one attribute as kind, then amount with unit or plain code, then whatever departs from
// the usual form. Numbers without a name are printed as numbers, so no attribute is dropped. The
// result ends in a newline on both return paths.
std::string describeAttribute(const AttributeEntry &a) {
    const std::string kind = attributeKindName(a.head.attrKind);
    const std::string code = attributeCodeName(a.head.attrCode);
    std::string line = "  " + (!kind.empty() ? kind : "kind " + std::to_string(a.head.attrKind));
    if (a.hasAmount) {
        // For the all-margins kind, -1 means that no margin was given. It is tested before the
        // unit, because as twips it would be printed as "-0.05pt".
        line += " " + std::to_string(a.amount);
        if (a.head.attrKind == ORVO_ATTR_MARGIN_ALL && a.amount == -1)
            line += " twips (no margin given)";
        else if (a.head.attrCode == ORVO_CODE_TWIPS)
            line += " twips (" + twipsAsPoints(a.amount) + ")";
        else if (a.head.attrCode == ORVO_CODE_PERCENT)
            line += " percent";
        else
            line += " in unit " + (!code.empty() ? code : std::to_string(a.head.attrCode));
    } else {
        line += " " + (!code.empty() ? code : "code " + std::to_string(a.head.attrCode));
    }
    // attrParam is expected to be ORVO_MEASURE_PARAM on a record with an amount and 0 on one
    // without; another value is shown so that the text hides no difference.
    const bool standardParam = a.head.attrParam == (a.hasAmount ? ORVO_MEASURE_PARAM : 0u);
    if (!standardParam) line += " [attrParam " + std::to_string(a.head.attrParam) + "]";
    if (a.head.attrReserved != 0) line += " [attrReserved " + std::to_string(a.head.attrReserved) + "]";
    if (a.hasCell) return line + ", with its table-cell extension:\n" + describeCell(a.cell);
    return line + "\n";
}

// Appends the offsets of nonzero reserved bytes, separated by spaces, and reports whether there
// were any. offsets must be empty on entry, because the result is judged from the string itself.
bool reservedBytesSet(const OrvoStyleRecordHeader &h, std::string &offsets) {
    unsigned char bytes[sizeof h];
    // Copying the header into a byte array lets the ranges be checked by offset, independent of
    // the struct's fields.
    std::memcpy(bytes, &h, sizeof h);
    for (const orvo::host::ByteRange &r : orvo::host::reservedHeaderBytes())
        for (std::size_t i = r.offset; i < r.offset + r.size; ++i)
            if (bytes[i] != 0) offsets += (offsets.empty() ? "" : " ") + std::to_string(i);
    return !offsets.empty();
}

} // namespace

std::string twipsAsPoints(long twips) {
    char buf[32];
    // A point is 20 twips. %g drops trailing zeros, so 240 gives "12pt" and 230 gives "11.5pt".
    std::snprintf(buf, sizeof buf, "%gpt", static_cast<double>(twips) / 20.0);
    return buf;
}

std::string colourAsCss(std::uint32_t colour) {
    char buf[8];
    // Red is in the low byte, so the bytes are printed in reverse order: 0x336699 becomes
    // "#996633". The top byte is ignored. The seven characters and the terminator fill buf
    // exactly.
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    return buf;
}

// position is the 1-based number shown in the heading; all must be the complete list in record
// order, since parentIndex is resolved against it.
std::string describeStyle(const StyleEntry &style, std::size_t position, const std::vector<StyleEntry> &all) {
    const OrvoStyleRecordHeader &h = style.header;
    const std::uint32_t cv = h.charValidFlags;
    const std::uint32_t pv = h.paraValidFlags;
    std::string text = "record " + std::to_string(position) + " " + quoted(utf16ToUtf8(style.name)) + ": " +
                       styleKindName(h.styleKind) + " (styleKind " + std::to_string(h.styleKind) + "), " +
                       std::to_string(h.recordSize) + " bytes\n";
    Lines out("  ");

    // parentIndex counts from 1: 0 leaves the line out, 1 stands for no base style, and 3 names
    // all[2]. The comparison with all.size() keeps a too large index from reading past the list.
    if (h.parentIndex != 0) {
        std::string meaning = "no base style";
        if (h.parentIndex > 1)
            meaning = h.parentIndex <= all.size() ? "based on " + quoted(utf16ToUtf8(all[h.parentIndex - 1].name))
                                                  : "past the end of the table";
        out.add("parentIndex", std::to_string(h.parentIndex), meaning);
    }
    if (h.fontName[0] != 0 || h.fontNameWide[0] != 0 || (cv & ORVO_CHAR_FONT_NAME)) {
        std::string narrow = fontNameText(h), wide = fontNameWideText(h);
        // The wide name is added only when it differs from the narrow one after both are converted
        // to UTF-8, which avoids printing the same font twice.
        out.add("fontName", quoted(narrow), wide == narrow ? "" : "fontNameWide " + quoted(wide));
    }
    // The size is negated for display, so a stored -240 reads as "12pt".
    if (h.fontSize != 0 || (cv & ORVO_CHAR_FONT_SIZE)) out.add("fontSize", std::to_string(h.fontSize), twipsAsPoints(-h.fontSize));
    if (h.fontWeight != 0 || (cv & ORVO_CHAR_FONT_WEIGHT))
        out.add("fontWeight", std::to_string(h.fontWeight), h.fontWeight == 700 ? "bold" : h.fontWeight == 400 ? "normal" : "");
    if (h.italic != 0 || (cv & ORVO_CHAR_ITALIC)) out.add("italic", std::to_string(h.italic), h.italic ? "italic" : "upright");
    if (h.underline != 0 || (cv & ORVO_CHAR_UNDERLINE))
        out.add("underline", std::to_string(h.underline), h.underline ? "underlined" : "not underlined");
    if (h.strikeout != 0 || (cv & ORVO_CHAR_STRIKEOUT))
        out.add("strikeout", std::to_string(h.strikeout), h.strikeout ? "struck through" : "not struck through");
    if (h.textColor != ORVO_TEXT_COLOR_UNSET || (cv & ORVO_CHAR_TEXT_COLOR))
        out.add("textColor", hex(h.textColor, 6), colourMeaning(h.textColor, false));
    if ((h.backColor != ORVO_BACK_COLOR_UNSET && h.backColor != ORVO_BACK_COLOR_UNSET_REDUCED) || (cv & ORVO_CHAR_BACK_COLOR))
        out.add("backColor", hex(h.backColor, 6), colourMeaning(h.backColor, true));
    if (h.paragraphFlags != 0 || (pv & (ORVO_PV_ALIGNMENT | ORVO_PV_PARAGRAPH_FLAGS))) {
        // The alignment is in the top bits of paragraphFlags, so it is shifted down to become a
        // number from 0 to 3; 0x8000 gives 2, "centred".
        std::string meaning = alignmentName(h.paragraphFlags >> ORVO_PARA_ALIGN_SHIFT);
        // The alignment bits are masked out first, otherwise bitNames could report them among the
        // flags.
        std::string flags = bitNames(h.paragraphFlags & ~ORVO_PARA_ALIGN_MASK, orvo::host::paragraphFlagNames());
        if (!flags.empty()) meaning += "; " + flags;
        out.add("paragraphFlags", hex(h.paragraphFlags, 4), meaning);
    }
    // Signed twip lengths share one rule: shown when nonzero or when the valid bit is set. pv is
    // captured by value, out by reference.
    auto length = [&out, pv](const char *name, std::int16_t value, std::uint32_t bit) {
        if (value != 0 || (pv & bit)) out.add(name, std::to_string(value), twipsAsPoints(value));
    };
    length("leftIndent", h.leftIndent, ORVO_PV_LEFT_INDENT);
    length("rightIndent", h.rightIndent, ORVO_PV_RIGHT_INDENT);
    length("firstLineIndent", h.firstLineIndent, ORVO_PV_FIRST_LINE_INDENT);
    length("spaceBefore", h.spaceBefore, ORVO_PV_SPACE_BEFORE);
    length("spaceAfter", h.spaceAfter, ORVO_PV_SPACE_AFTER);
    if (h.lineSpacing != 0 || (pv & ORVO_PV_LINE_SPACING)) {
        // The exact bit changes the unit of the rest: with it, low bits of 240 mean "exactly
        // 12pt"; without it, 150 means 150% of single spacing.
        bool exact = h.lineSpacing & ORVO_LINE_SPACING_EXACT;
        out.add("lineSpacing", exact ? hex(h.lineSpacing, 4) : std::to_string(h.lineSpacing),
                exact ? "exactly " + twipsAsPoints(h.lineSpacing & 0x7FFF)
                      : h.lineSpacing == 0 ? "not set" : std::to_string(h.lineSpacing) + "% of single spacing");
    }
    if (h.borderFlags != 0 || (pv & ORVO_PV_BORDER_FLAGS))
        out.add("borderFlags", hex(h.borderFlags, 2), bitNames(h.borderFlags, orvo::host::borderFlagNames()));
    if (h.borderWidth != 0 || (pv & ORVO_PV_BORDER_WIDTH))
        out.add("borderWidth", std::to_string(h.borderWidth), twipsAsPoints(h.borderWidth));
    // No valid flag is consulted for this field, so zero is left out; listWordA and listWordC
    // below are treated the same way.
    if (h.borderDistance != 0) out.add("borderDistance", std::to_string(h.borderDistance), twipsAsPoints(h.borderDistance));
    if (h.listType != 0 || (pv & ORVO_PV_LIST_TYPE)) out.add("listType", std::to_string(h.listType), listTypeName(h.listType));
    if (h.listLevel != 0 || (pv & ORVO_PV_LIST_LEVEL)) out.add("listLevel", std::to_string(h.listLevel));
    if (h.listByteA != 0 || (pv & ORVO_PV_LIST_BYTE_A)) out.add("listByteA", hex(h.listByteA, 2));
    if (h.listWordA != 0) out.add("listWordA", std::to_string(h.listWordA));
    if (h.listWordB != 0 || (pv & ORVO_PV_LIST_WORD_B)) out.add("listWordB", std::to_string(h.listWordB));
    if (h.listWordC != 0) out.add("listWordC", std::to_string(h.listWordC));
    if (h.listWordD != 0 || (pv & ORVO_PV_LIST_WORD_D)) out.add("listWordD", std::to_string(h.listWordD));
    if (h.bulletChar != 0 || (pv & ORVO_PV_BULLET_CHAR)) {
        // An unrecognised bullet gives null, which must become an empty string before it reaches
        // add; the raw hex value is still printed.
        const char *bullet = bulletName(h.bulletChar);
        out.add("bulletChar", hex(h.bulletChar, 2), bullet ? bullet : "");
    }
    if (h.listWordE != 0 || (pv & ORVO_PV_LIST_WORD_E)) out.add("listWordE", hex(h.listWordE, 4));
    if (cv != 0) out.add("charValidFlags", hex(cv, 3), bitNames(cv, orvo::host::charValidFlagNames()));
    if (pv != 0) out.add("paraValidFlags", hex(pv, 6), bitNames(pv, orvo::host::paraValidFlagNames()));
    std::string reserved;
    // The call fills reserved before add reads it, so the test has to come first.
    if (reservedBytesSet(h, reserved)) out.add("reserved bytes set at offsets", reserved);
    text += out.take();
    for (const auto &a : style.attributes) text += describeAttribute(a);
    return text;
}

std::string describeStyles(const std::vector<StyleEntry> &styles) {
    std::string text = std::to_string(styles.size()) + (styles.size() == 1 ? " record, " : " records, ") +
                       std::to_string(recordBytes(styles)) + " bytes of records\n";
    // Records are numbered from 1, matching the way parentIndex counts, and each is preceded by a
    // blank line.
    for (std::size_t i = 0; i < styles.size(); ++i) text += "\n" + describeStyle(styles[i], i + 1, styles);
    return text;
}

} // namespace orvotool
