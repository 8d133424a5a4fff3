/*
 * Turns the resolved CSS values of one style into paragraph fields of its record header and into
 * attribute records appended to it. A mapper that fills a header field also sets the matching
 * ORVO_PV_* bit in paraValidFlags, and touches neither when it has nothing to write. The context
 * must already hold the resolved values and a begun record. Some fields are shared: alignment and
 * the keep flags split paragraphFlags by mask, and the text indent and the list style both write
 * firstLineIndent, so the later call decides it.
 */
#include "import/paragraph_mapping.h"

#include <algorithm>

#include "import/box_mapping.h"
#include "import/lengths.h"
#include "model/ascii_case.h"

namespace orvo {
namespace {

// Replaces only the bits under ORVO_PARA_ALIGN_MASK, so the flags that mapParagraphFlags puts in
// the same word survive, whichever of the two runs first.
void mapAlignment(MappingContext &context)
{
    unsigned alignment;
    switch (context.keyword(PropertyId::TextAlign)) {
    case ValueId::Left: alignment = ORVO_ALIGN_LEFT; break;
    case ValueId::Right: alignment = ORVO_ALIGN_RIGHT; break;
    case ValueId::Center: alignment = ORVO_ALIGN_CENTER; break;
    case ValueId::Justify: alignment = ORVO_ALIGN_JUSTIFY; break;
    default: return;
    }
    auto &header = context.header();
    header.paragraphFlags = static_cast<std::uint16_t>((header.paragraphFlags & ~ORVO_PARA_ALIGN_MASK) |
                                                       (alignment << ORVO_PARA_ALIGN_SHIFT));
    header.paraValidFlags |= ORVO_PV_ALIGNMENT;
}

// "widows" and "orphans" as integers; an absent value counts as 2.
int lineCount(MappingContext &context, PropertyId property)
{
    const std::string_view text = context.value(property);
    return text.empty() ? 2 : parseInteger(text);
}

void mapParagraphFlags(MappingContext &context)
{
    std::uint16_t flags = 0;
    if (context.keyword(PropertyId::PageBreakInside) == ValueId::Avoid)
        flags |= ORVO_PARA_KEEP_TOGETHER;
    if (context.keyword(PropertyId::PageBreakAfter) == ValueId::Avoid)
        flags |= ORVO_PARA_KEEP_WITH_NEXT;
    if (context.keyword(PropertyId::PageBreakBefore) == ValueId::Always)
        flags |= ORVO_PARA_BREAK_BEFORE;

    // The larger count wins, with an absent one as 2: widows 3 alone gives 3, widows 1 alone still
    // gives 2. A style that declares neither therefore gets ORVO_PARA_WIDOWS_2; no widow bit is
    // set only when both are declared below 2.
    const int lines = std::max(lineCount(context, PropertyId::Widows), lineCount(context, PropertyId::Orphans));
    if (lines == 2)
        flags |= ORVO_PARA_WIDOWS_2;
    else if (lines == 3)
        flags |= ORVO_PARA_WIDOWS_3;
    else if (lines >= 4)
        flags |= ORVO_PARA_WIDOWS_4;

    if (flags != 0) {
        auto &header = context.header();
        header.paragraphFlags = static_cast<std::uint16_t>((header.paragraphFlags & ORVO_PARA_ALIGN_MASK) | flags);
        header.paraValidFlags |= ORVO_PV_PARAGRAPH_FLAGS;
    }
}

void mapLineHeight(MappingContext &context)
{
    const std::string_view text = context.value(PropertyId::LineHeight);
    if (text.empty())
        return;
    std::uint16_t spacing;
    if (equalsLowerAscii(text, "normal")) {
        spacing = 100;
    } else {
        // An absolute height becomes twips plus the exact bit: 12pt is 240 with
        // ORVO_LINE_SPACING_EXACT. Relative heights are percentages without that bit, on the scale
        // where normal is 100. A bare number has unit None and leaves the spacing unset.
        const LengthValue length = parseLength(text);
        if (isAbsolute(length.unit))
            spacing = static_cast<std::uint16_t>(static_cast<std::uint32_t>(toTwips(length.number, length.unit)) |
                                                 ORVO_LINE_SPACING_EXACT);
        else if (length.unit == LengthUnit::Em) // truncated before the multiplication: 1.5em is 100
            spacing = static_cast<std::uint16_t>(static_cast<std::uint32_t>(truncToInt32(length.number)) * 100u);
        else if (length.unit == LengthUnit::Percent)
            spacing = static_cast<std::uint16_t>(truncToInt32(length.number));
        else
            return;
    }
    context.header().lineSpacing = spacing;
    context.header().paraValidFlags |= ORVO_PV_LINE_SPACING;
}

// An absolute indent goes into the header, a relative one into a measure record, never both. That
// is the single record which listSizeBound allows for this property.
void mapTextIndent(MappingContext &context)
{
    const std::string_view text = context.value(PropertyId::TextIndent);
    if (text.empty())
        return;
    const LengthValue length = parseLength(text);
    if (isAbsolute(length.unit)) {
        context.header().firstLineIndent = static_cast<std::int16_t>(toTwips(length.number, length.unit));
        context.header().paraValidFlags |= ORVO_PV_FIRST_LINE_INDENT;
    } else if (length.unit == LengthUnit::Em) {
        // Multiplied before the truncation, unlike the em case of mapLineHeight: 1.5em gives 150
        // here.
        context.record.appendMeasure(ORVO_ATTR_TEXT_INDENT_RELATIVE, ORVO_CODE_PERCENT,
                                     truncToInt32(length.number * 100));
    } else if (length.unit == LengthUnit::Percent) {
        context.record.appendMeasure(ORVO_ATTR_TEXT_INDENT_RELATIVE, ORVO_CODE_PERCENT, truncToInt32(length.number));
    }
}

// A width whose side has no line, such as 1pt with style none, is written as a valid 0.
// analyseBorders sets a line bit in sides even then, so the test on smallest keeps the border
// flags out of the header.
void mapBorderSummary(MappingContext &context)
{
    const BorderSummary summary = analyseBorders(context);
    if (!summary.given)
        return;
    auto &header = context.header();
    header.borderWidth = static_cast<std::uint16_t>(summary.smallest);
    header.paraValidFlags |= ORVO_PV_BORDER_WIDTH;
    if (summary.smallest != 0) {
        header.borderFlags = static_cast<std::uint16_t>(summary.sides);
        header.paraValidFlags |= ORVO_PV_BORDER_FLAGS;
    }
}

void mapWhiteSpace(MappingContext &context)
{
    std::uint32_t code;
    switch (context.keyword(PropertyId::WhiteSpace)) {
    case ValueId::Normal: code = ORVO_CODE_NORMAL; break;
    case ValueId::Pre: code = ORVO_CODE_PRE; break;
    case ValueId::Nowrap: code = ORVO_CODE_NOWRAP; break;
    default: return;
    }
    context.record.appendValue(ORVO_ATTR_WHITE_SPACE, code);
}

// Line styles of the border analysis.
constexpr int noLine = 2;
constexpr int singleLine = 6;
constexpr int doubleLine = 7;

// The three results are only compared with one another in analyseBorders; the record gets
// ORVO_BORDER_* bits instead. A value outside the listed keywords counts as no line.
int lineStyleOf(std::string_view value)
{
    switch (valueIdOf(value)) {
    case ValueId::Double:
        return doubleLine;
    case ValueId::Dotted:
    case ValueId::Dashed:
    case ValueId::Solid:
    case ValueId::Groove:
    case ValueId::Ridge:
    case ValueId::Inset:
    case ValueId::Outset:
        return singleLine;
    default:
        return noLine;
    }
}

// The unit tells a length from a keyword: 1.5pt gives 30 twips, while text without a recognised
// unit gives 2 for thick and 1 otherwise. A negative length stays negative (-3pt is -60), which
// analyseBorders treats like an undeclared width.
std::int32_t borderWidthOf(std::string_view value)
{
    const LengthValue length = parseLength(value);
    if (length.unit != LengthUnit::None)
        return toTwips(length.number, length.unit); // em and percent come to 0
    return valueIdOf(value) == ValueId::Thick ? 2 : 1;
}

std::uint32_t pageBreakCode(ValueId value)
{
    switch (value) {
    case ValueId::Left: return ORVO_CODE_LEFT;
    case ValueId::Right: return ORVO_CODE_RIGHT;
    case ValueId::Auto: return ORVO_CODE_AUTO;
    case ValueId::Always: return ORVO_CODE_ALWAYS;
    case ValueId::Avoid: return ORVO_CODE_AVOID;
    default: return 0;
    }
}

} // namespace

// Only reads the context. Widths and line styles are gathered first, because a side is bordered
// only with both a positive width and a line. Left 1pt solid with top 2pt double gives widths 20
// and 40, smallest 20, and a single line, since the styles differ.
BorderSummary analyseBorders(MappingContext &context)
{
    BorderSummary summary;
    std::array<int, 4> styles{noLine, noLine, noLine, noLine};
    if (context.resolved.empty())
        return summary;
    // The last declaration of each property counts, whatever its value.
    static constexpr PropertyId styleProperties[4] = {PropertyId::BorderLeftStyle, PropertyId::BorderTopStyle,
                                                      PropertyId::BorderRightStyle, PropertyId::BorderBottomStyle};
    static constexpr PropertyId widthProperties[4] = {PropertyId::BorderLeftWidth, PropertyId::BorderTopWidth,
                                                      PropertyId::BorderRightWidth, PropertyId::BorderBottomWidth};
    // Without a width no side is given, whatever the line styles: most
    // styles declare no border.
    static constexpr PropertySet widthSet{widthProperties[0], widthProperties[1], widthProperties[2],
                                          widthProperties[3]};
    if (!context.anySet(widthSet))
        return summary;
    for (int side = SideLeft; side <= SideBottom; ++side)
        if (context.has(widthProperties[side]))
            summary.widths[side] = borderWidthOf(context.value(widthProperties[side]));
    for (int side = SideLeft; side <= SideBottom; ++side)
        if (context.has(styleProperties[side]))
            styles[side] = lineStyleOf(context.value(styleProperties[side]));

    // Same side order as both property tables and BorderSummary::widths, because one index runs
    // through them all.
    static constexpr std::uint32_t sideBits[4] = {ORVO_BORDER_LEFT, ORVO_BORDER_TOP, ORVO_BORDER_RIGHT,
                                                  ORVO_BORDER_BOTTOM};
    bool bordered = false;
    int commonStyle = noLine;
    for (int side = SideLeft; side <= SideBottom; ++side) {
        std::int32_t &width = summary.widths[side];
        if (width > 0 && styles[side] != noLine) {
            const auto w = static_cast<std::uint32_t>(width);
            // The first bordered side must seed smallest: a minimum taken against its initial 0
            // would stay 0.
            if (!bordered) {
                summary.smallest = w;
                commonStyle = styles[side];
                bordered = true;
            } else {
                summary.smallest = std::min(summary.smallest, w);
                if (styles[side] != commonStyle)
                    commonStyle = singleLine;
            }
            summary.sides |= sideBits[side];
        } else if (width >= 0) {
            // A width without a line comes to 0 but still makes the summary given.
            width = 0;
        }
        if (width >= 0)
            summary.given = true;
    }
    if (summary.given)
        summary.sides |= commonStyle == doubleLine ? ORVO_BORDER_DOUBLE : ORVO_BORDER_SINGLE;
    return summary;
}

// context.tableLike must be settled before this call, since setCurrentName resets it to false for
// each style.
void mapParagraphFormatting(MappingContext &context)
{
    mapAlignment(context);
    mapParagraphFlags(context);
    mapLineHeight(context);
    if (!context.tableLike) {
        mapTextIndent(context);
        mapBorderSummary(context);
        mapBoxRecords(context);
    }
    mapWhiteSpace(context);
}

void mapListStyle(MappingContext &context)
{
    const ValueId type = context.keyword(PropertyId::ListStyleType);
    // ValueId::None means that there is no value; the CSS word "none" is NoneKeyword and goes on
    // to write ORVO_LIST_NONE.
    if (type == ValueId::None)
        return;
    std::uint16_t listType = ORVO_LIST_DECIMAL;
    std::uint8_t bullet = 0;
    switch (type) {
    case ValueId::NoneKeyword: listType = ORVO_LIST_NONE; break;
    case ValueId::Disc: listType = ORVO_LIST_BULLET; bullet = ORVO_BULLET_DISC; break;
    case ValueId::Circle: listType = ORVO_LIST_BULLET; bullet = ORVO_BULLET_CIRCLE; break;
    case ValueId::Square: listType = ORVO_LIST_BULLET; bullet = ORVO_BULLET_SQUARE; break;
    case ValueId::LowerAlpha:
    case ValueId::LowerLatin: listType = ORVO_LIST_LOWER_ALPHA; break;
    case ValueId::UpperAlpha:
    case ValueId::UpperLatin: listType = ORVO_LIST_UPPER_ALPHA; break;
    case ValueId::UpperRoman: listType = ORVO_LIST_UPPER_ROMAN; break;
    case ValueId::LowerRoman: listType = ORVO_LIST_LOWER_ROMAN; break;
    default: break; // every other keyword numbers in decimal
    }

    auto &header = context.header();
    header.listType = listType;
    // A hanging indent of a quarter inch in twips: the negative first line cancels the left
    // indent, so the first line starts at 0. A list type of none gets it too, but returns before
    // the marker fields.
    header.leftIndent = 360;
    header.firstLineIndent = -360;
    header.paraValidFlags |= ORVO_PV_LIST_TYPE | ORVO_PV_LEFT_INDENT | ORVO_PV_FIRST_LINE_INDENT;
    if (listType == ORVO_LIST_NONE)
        return;
    if (listType == ORVO_LIST_BULLET) {
        header.bulletChar = bullet;
        header.listWordD = 0;
        header.listWordE = 0xFFFF;
        header.paraValidFlags |= ORVO_PV_LIST_WORD_D | ORVO_PV_BULLET_CHAR | ORVO_PV_LIST_WORD_E;
    } else {
        header.listWordB = 1;
        header.listLevel = 1;
        header.listWordD = 32;
        header.paraValidFlags |= ORVO_PV_LIST_WORD_B | ORVO_PV_LIST_LEVEL | ORVO_PV_LIST_WORD_D;
    }
    header.listByteA = 0x20;
    header.paraValidFlags |= ORVO_PV_LIST_BYTE_A;
    // Inside drops the hanging indent set above, writing zeros that still count as valid.
    if (context.keyword(PropertyId::ListStylePosition) == ValueId::Inside) {
        header.leftIndent = 0;
        header.firstLineIndent = 0;
        header.paraValidFlags |= ORVO_PV_LEFT_INDENT | ORVO_PV_FIRST_LINE_INDENT;
    }
}

// Code 0 stands for no record. "always" before and "avoid" after also set header flags in
// mapParagraphFlags, so those values are recorded in both places.
void mapPageBreaks(MappingContext &context)
{
    if (const std::uint32_t code = pageBreakCode(context.keyword(PropertyId::PageBreakBefore)))
        context.record.appendValue(ORVO_ATTR_PAGE_BREAK_BEFORE, code);
    if (const std::uint32_t code = pageBreakCode(context.keyword(PropertyId::PageBreakAfter)))
        context.record.appendValue(ORVO_ATTR_PAGE_BREAK_AFTER, code);
}

} // namespace orvo
