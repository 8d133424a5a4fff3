/*
 * Turns one style record into property and value pairs and hands them to a DeclarationSink.
 * mapStyleDeclarations walks a constant table of writers, whose order is the order of the output;
 * each writer reads the record through an ExportStyle and declares its property or stays silent.
 * Values are put together in a ValueText by the append functions, which the format functions wrap
 * for callers that want a std::string. The second mapStyleDeclarations collects the same pairs as
 * model objects. A compile-time check keeps the table in step with the property rows.
 */
#include "export/export_mapping.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "filter/filter_error.h"
#include "model/model_factory.h"
#include "model/property_rows.h"

namespace orvo {
namespace {

constexpr double twipsPerPoint = 20.0;

ValueText pointsValue(std::int32_t twips) {
    ValueText value;
    appendTwipsAsPoints(value, twips);
    value.append("pt");
    return value;
}

// The side pattern of the border flags as the width (or distance) text: each
// value is full or 0, followed by unit, separated by single spaces.
ValueText sideValues(unsigned sides, std::string_view full, std::string_view unit) {
    const bool left = sides & ORVO_BORDER_LEFT;
    const bool right = sides & ORVO_BORDER_RIGHT;
    const bool top = sides & ORVO_BORDER_TOP;
    const bool bottom = sides & ORVO_BORDER_BOTTOM;

    bool values[4];
    int count = 0;
    // The shortest CSS shorthand for the pattern is chosen. One value serves all four sides; of
    // two, the first is top and bottom and the second left and right, so 12 gives full then 0 and
    // 3 gives 0 then full. The literals are sums of the ORVO_BORDER_ bits and must change with
    // them.
    if (sides == 15) {
        values[count++] = true;
    } else if (sides == 12) {
        values[count++] = true;
        values[count++] = false;
    } else if (sides == 3) {
        values[count++] = false;
        values[count++] = true;
    } else if (left != right) { // top, right, bottom, left
        // Only the four-value form can tell left from right.
        values[count++] = top;
        values[count++] = right;
        values[count++] = bottom;
        values[count++] = left;
    } else { // top, left-and-right, bottom
        // Left and right are equal here, so the middle value speaks for both. A top border alone,
        // 1 pixel wide, becomes "1px 0px 0px".
        values[count++] = top;
        values[count++] = left && right;
        values[count++] = bottom;
    }

    ValueText text;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            text.append(' ');
        text.append(values[i] ? full : std::string_view("0"));
        text.append(unit);
    }
    return text;
}

// What the writers read: the record (as reduced against its base) and how
// it is written.
struct ExportStyle {
    // A reference, not a copy: the record has to outlive the ExportStyle, which
    // mapStyleDeclarations builds for the length of one call.
    const OrvoStyleRecordHeader &record;
    // Kept apart because the reduction sets an indent equal to the base's to 0, which would lose
    // the sign that writeListStylePosition needs.
    std::int16_t ownFirstLineIndent; // the record's firstLineIndent before the reduction
    bool isBodyStyle;
    int screenDpi;
};

// The writers of the paragraph group, each for one property of its rows.

void writeTextAlign(const ExportStyle &style, DeclarationSink &out) {
    static constexpr std::string_view alignments[] = {"left", "right", "center", "justify"};
    const unsigned flags = style.record.paragraphFlags;
    // The masked and shifted bits are the array index, with no check here, so the mask must not
    // let through more than 0 to 3. A paragraph style without alignment bits still states "left".
    out.declare(PropertyId::TextAlign, alignments[(flags & ORVO_PARA_ALIGN_MASK) >> ORVO_PARA_ALIGN_SHIFT]);
}

void writePageBreakInside(const ExportStyle &style, DeclarationSink &out) {
    if (style.record.paragraphFlags & ORVO_PARA_KEEP_TOGETHER)
        out.declare(PropertyId::PageBreakInside, "avoid");
}

void writePageBreakAfter(const ExportStyle &style, DeclarationSink &out) {
    if (style.record.paragraphFlags & ORVO_PARA_KEEP_WITH_NEXT)
        out.declare(PropertyId::PageBreakAfter, "avoid");
}

void writePageBreakBefore(const ExportStyle &style, DeclarationSink &out) {
    if (style.record.paragraphFlags & ORVO_PARA_BREAK_BEFORE)
        out.declare(PropertyId::PageBreakBefore, "always");
}

// Widows and orphans together, the pair for each line count whose bit is set.
void writeWidowsAndOrphans(const ExportStyle &style, DeclarationSink &out) {
    static constexpr struct {
        unsigned bit;
        std::string_view lines;
    } widowControls[] = {{ORVO_PARA_WIDOWS_2, "2"}, {ORVO_PARA_WIDOWS_3, "3"}, {ORVO_PARA_WIDOWS_4, "4"}};
    // The bits are not treated as exclusive: with two of them set two pairs are written, and in
    // CSS the later one, with the larger count, wins.
    for (const auto &control : widowControls) {
        if (style.record.paragraphFlags & control.bit) {
            out.declare(PropertyId::Widows, control.lines);
            out.declare(PropertyId::Orphans, control.lines);
        }
    }
}

void writeMargin(const ExportStyle &style, DeclarationSink &out) {
    if (style.isBodyStyle)
        return;
    const OrvoStyleRecordHeader &r = style.record;
    ValueText margin; // top right bottom left
    // The list follows the CSS order of the four margins, so its order must not change. With
    // spaceBefore 120, rightIndent 0, spaceAfter 60 and leftIndent 720 the value is "6pt 0pt 3pt
    // 36pt".
    for (std::int16_t twips : {r.spaceBefore, r.rightIndent, r.spaceAfter, r.leftIndent}) {
        if (!margin.empty())
            margin.append(' ');
        appendTwipsAsPoints(margin, twips);
        margin.append("pt");
    }
    out.declare(PropertyId::Margin, margin.view());
}

void writeTextIndent(const ExportStyle &style, DeclarationSink &out) {
    if (!style.isBodyStyle)
        out.declare(PropertyId::TextIndent, pointsValue(style.record.firstLineIndent).view());
}

void writeLineHeight(const ExportStyle &style, DeclarationSink &out) {
    const std::uint16_t spacing = style.record.lineSpacing;
    // Zero means nothing to state; reduceAgainstBase leaves it both for a spacing shared with the
    // base and for 100.
    if (spacing == 0)
        return;
    ValueText value;
    // One flag bit decides how the rest of the word is read, and it must be masked off before the
    // conversion. With the flag, 240 is twips and gives "12pt"; without it, 150 is a percentage
    // and gives "150%".
    if (spacing & ORVO_LINE_SPACING_EXACT) {
        appendTwipsAsPoints(value, spacing & ~ORVO_LINE_SPACING_EXACT);
        value.append("pt");
    } else {
        appendInteger(value, spacing);
        value.append('%');
    }
    out.declare(PropertyId::LineHeight, value.view());
}

// The bordered sides, which the four border writers need; none: no border.
unsigned borderSides(const ExportStyle &style) { return style.record.borderFlags & ORVO_BORDER_SIDES; }

void writeBorderColor(const ExportStyle &style, DeclarationSink &out) {
    if (borderSides(style) != 0)
        out.declare(PropertyId::BorderColor, "black");
}

void writeBorderStyle(const ExportStyle &style, DeclarationSink &out) {
    if (borderSides(style) != 0)
        out.declare(PropertyId::BorderStyle, (style.record.borderFlags & ORVO_BORDER_DOUBLE) ? "double" : "solid");
}

void writeBorderWidth(const ExportStyle &style, DeclarationSink &out) {
    if (const unsigned sides = borderSides(style); sides != 0) {
        // Formatted once as a bare number, since sideValues adds the unit to each side. At 96 dpi
        // 15 twips give "1", so a border on all four sides becomes "1px".
        ValueText width;
        appendPixels(width, style.record.borderWidth, style.screenDpi);
        out.declare(PropertyId::BorderWidth, sideValues(sides, width.view(), "px").view());
    }
}

void writePadding(const ExportStyle &style, DeclarationSink &out) {
    if (const unsigned sides = borderSides(style); sides != 0) {
        ValueText distance;
        // The padding follows the same side pattern as the width, so a side without a border gets
        // no distance either: 80 twips with sides 12 become "4pt 0pt".
        appendTwipsAsPoints(distance, style.record.borderDistance);
        out.declare(PropertyId::Padding, sideValues(sides, distance.view(), "pt").view());
    }
}

void writeListStyleType(const ExportStyle &style, DeclarationSink &out) {
    const OrvoStyleRecordHeader &r = style.record;
    if (r.listType == ORVO_LIST_NONE)
        return;
    std::string_view type;
    switch (r.listType) {
    case ORVO_LIST_DECIMAL: type = "decimal"; break;
    case ORVO_LIST_LOWER_ALPHA: type = "lower-alpha"; break;
    case ORVO_LIST_UPPER_ALPHA: type = "upper-alpha"; break;
    case ORVO_LIST_UPPER_ROMAN: type = "upper-roman"; break;
    case ORVO_LIST_LOWER_ROMAN: type = "lower-roman"; break;
    default: // bullets, and any type the host did not define
        // Only here does bulletChar count; one that is neither the circle nor the square falls
        // back to "disc".
        type = r.bulletChar == ORVO_BULLET_CIRCLE   ? "circle"
               : r.bulletChar == ORVO_BULLET_SQUARE ? "square"
                                                    : "disc";
    }
    out.declare(PropertyId::ListStyleType, type);
}

void writeListStylePosition(const ExportStyle &style, DeclarationSink &out) {
    // Tests the indent from before the reduction: if style and base both have -360, the record's
    // field is 0 by now, yet the marker still goes outside. Zero and positive indents give
    // "inside".
    if (style.record.listType != ORVO_LIST_NONE)
        out.declare(PropertyId::ListStylePosition, style.ownFirstLineIndent < 0 ? "outside" : "inside");
}

// The writers of the character group. A paragraph style states every
// character attribute; a character style only those whose valid bit is set.
bool applies(const OrvoStyleRecordHeader &r, std::uint32_t bit) {
    // For a paragraph style the valid bits play no part, so a bit cleared by the reduction does
    // not silence its writer. That is why the writers of font name, size, weight and colours also
    // test the field for its cleared value.
    return r.styleKind == ORVO_KIND_PARAGRAPH || (r.charValidFlags & bit) != 0;
}

void writeFontFamily(const ExportStyle &style, DeclarationSink &out) {
    const OrvoStyleRecordHeader &r = style.record;
    if (applies(r, ORVO_CHAR_FONT_NAME)) {
        // strnlen stops at the end of the array, so a name that fills it without a terminator is
        // not read past. The view points into the record and is good only as long as the record
        // is.
        const std::string_view name(r.fontName, strnlen(r.fontName, sizeof r.fontName));
        if (!name.empty())
            out.declare(PropertyId::FontFamily, name);
    }
}

void writeFontSize(const ExportStyle &style, DeclarationSink &out) {
    const OrvoStyleRecordHeader &r = style.record;
    // A stored -240 is turned into 240 twips and written as "12pt". Zero, which the reduction
    // leaves for a size shared with the base, is skipped.
    if (applies(r, ORVO_CHAR_FONT_SIZE) && r.fontSize != 0)
        out.declare(PropertyId::FontSize, pointsValue(-std::int32_t{r.fontSize}) /* stored negative */.view());
}

void writeFontWeight(const ExportStyle &style, DeclarationSink &out) {
    const OrvoStyleRecordHeader &r = style.record;
    // Exactly 700 is "bold"; each other weight except 0 is "normal", 600 included.
    if (applies(r, ORVO_CHAR_FONT_WEIGHT) && r.fontWeight != 0)
        out.declare(PropertyId::FontWeight, r.fontWeight == 700 ? "bold" : "normal");
}

void writeFontStyle(const ExportStyle &style, DeclarationSink &out) {
    const OrvoStyleRecordHeader &r = style.record;
    // "normal" is stated too, so a character style whose italic bit is valid can switch off
    // italics that the text around it has.
    if (applies(r, ORVO_CHAR_ITALIC))
        out.declare(PropertyId::FontStyle, r.italic ? "italic" : "normal");
}

void writeTextDecoration(const ExportStyle &style, DeclarationSink &out) {
    const OrvoStyleRecordHeader &r = style.record;
    // Underline and strikeout share one CSS property, so they are decided together: two separate
    // declarations would override each other. "none" is left to character styles that have at
    // least one of the two valid bits but neither line switched on; a paragraph style without
    // lines stays silent.
    std::string_view decoration;
    const bool underline = applies(r, ORVO_CHAR_UNDERLINE) && r.underline;
    const bool strikeout = applies(r, ORVO_CHAR_STRIKEOUT) && r.strikeout;
    if (underline && strikeout)
        decoration = "underline line-through";
    else if (underline)
        decoration = "underline "; // the trailing space is written
    else if (strikeout)
        decoration = "line-through";
    else if (r.styleKind != ORVO_KIND_PARAGRAPH && (r.charValidFlags & (ORVO_CHAR_UNDERLINE | ORVO_CHAR_STRIKEOUT)))
        decoration = "none";
    if (!decoration.empty())
        out.declare(PropertyId::TextDecoration, decoration);
}

void writeColor(const ExportStyle &style, DeclarationSink &out) {
    const OrvoStyleRecordHeader &r = style.record;
    if (applies(r, ORVO_CHAR_TEXT_COLOR) && r.textColor != ORVO_TEXT_COLOR_UNSET) {
        ValueText colour;
        appendColour(colour, r.textColor);
        out.declare(PropertyId::Color, colour.view());
    }
}

void writeBackgroundColor(const ExportStyle &style, DeclarationSink &out) {
    const OrvoStyleRecordHeader &r = style.record;
    // Two different markers mean that no background is set, and the reduction writes the first of
    // them. Without both tests appendColour would print the low 24 bits of a marker as if they
    // were a colour.
    if (applies(r, ORVO_CHAR_BACK_COLOR) && r.backColor != ORVO_BACK_COLOR_UNSET_REDUCED &&
        r.backColor != ORVO_BACK_COLOR_UNSET) {
        ValueText colour;
        appendColour(colour, r.backColor);
        out.declare(PropertyId::BackgroundColor, colour.view());
    }
}

// The writer of each property that the export writes, in writing order.
// Whether a writer runs for a record is its property row's export group:
// the paragraph group for paragraph styles only, the character group for
// every style.
struct PropertyWriter {
    PropertyId property;
    // A writer may declare nothing, so a call does not promise a declaration.
    void (*write)(const ExportStyle &, DeclarationSink &);
    // Read only by the compile-time check below; the export itself just calls write.
    PropertyId alsoWritten = PropertyId::None; // a second property the writer declares
};
// The sink receives declarations in this order, so moving an entry moves its line in the CSS. A
// new exported property needs both an export group in its row and an entry here, or the build
// stops.
constexpr PropertyWriter writers[] = {
    {PropertyId::TextAlign, writeTextAlign},
    {PropertyId::PageBreakInside, writePageBreakInside},
    {PropertyId::PageBreakAfter, writePageBreakAfter},
    {PropertyId::PageBreakBefore, writePageBreakBefore},
    {PropertyId::Widows, writeWidowsAndOrphans, PropertyId::Orphans},
    {PropertyId::Margin, writeMargin},
    {PropertyId::TextIndent, writeTextIndent},
    {PropertyId::LineHeight, writeLineHeight},
    {PropertyId::BorderColor, writeBorderColor},
    {PropertyId::BorderStyle, writeBorderStyle},
    {PropertyId::BorderWidth, writeBorderWidth},
    {PropertyId::Padding, writePadding},
    {PropertyId::ListStyleType, writeListStyleType},
    {PropertyId::ListStylePosition, writeListStylePosition},
    {PropertyId::FontFamily, writeFontFamily},
    {PropertyId::FontSize, writeFontSize},
    {PropertyId::FontWeight, writeFontWeight},
    {PropertyId::FontStyle, writeFontStyle},
    {PropertyId::TextDecoration, writeTextDecoration},
    {PropertyId::Color, writeColor},
    {PropertyId::BackgroundColor, writeBackgroundColor},
};

// Every property whose row names an export group has exactly one writer
// (or is declared by one) of that group, and no other property has one.
constexpr bool writersMatchTheRows() {
    for (const PropertyRow &row : property_rows::rows) {
        if (row.id == PropertyId::None)
            continue;
        int writing = 0;
        for (const PropertyWriter &writer : writers) {
            // A row counts as written through either field, so Orphans is found once, in the entry
            // for Widows.
            if (writer.property == row.id || writer.alsoWritten == row.id) {
                ++writing;
                // The group is looked up by the writer's main property because
                // mapStyleDeclarations decides by that one; a second property in another group
                // would be written for the wrong kinds of style.
                if (propertyRow(writer.property).exported != row.exported)
                    return false;
            }
        }
        // An exported row needs a count of exactly 1 and an unexported one 0, so a missing writer,
        // a duplicate and a superfluous one all fail.
        if (writing != (row.exported != ExportGroup::None ? 1 : 0))
            return false;
    }
    return true;
}
// The check sees the table, not the function bodies: a writer that declares a further property
// must name it in alsoWritten by hand.
static_assert(writersMatchTheRows(), "an exported property without one writer of its group");

// Makes each declaration as a model object, in the order given.
class DeclarationListSink final : public DeclarationSink {
public:
    // Neither the list nor the arena is owned, so both must outlive the sink.
    DeclarationListSink(DeclarationList &list, std::pmr::memory_resource *arena) : list_(list), arena_(arena) {}
    void declare(PropertyId property, std::string_view value) override {
        list_.push_back(ModelFactory::instance().makeDeclaration(property, value, arena_));
    }

private:
    DeclarationList &list_;
    std::pmr::memory_resource *arena_;
};

// Runs an append function on a local ValueText and copies the text out, so the result does not
// depend on the buffer, which ends with the call.
template <class Format> std::string formatted(Format format) {
    ValueText text;
    format(text);
    return std::string(text.view());
}

} // namespace

void ValueText::tooLong() {
    fail(FilterError::Failure); // no value the mapping makes comes near the room
}

void mapStyleDeclarations(const OrvoStyleRecordHeader &record, std::int16_t ownFirstLineIndent, bool isBodyStyle,
                          int screenDpi, DeclarationSink &out) {
    // A paragraph style runs the whole table, while a record of another kind runs only the writers
    // whose row is in the character group.
    const ExportStyle style{record, ownFirstLineIndent, isBodyStyle, screenDpi};
    const bool paragraph = record.styleKind == ORVO_KIND_PARAGRAPH;
    for (const PropertyWriter &writer : writers)
        if (paragraph || propertyRow(writer.property).exported == ExportGroup::Character)
            writer.write(style, out);
}

// Passes the record's present firstLineIndent as the one from before the reduction. A record
// already reduced belongs in the other overload, or its list position may come out wrong.
void mapStyleDeclarations(const OrvoStyleRecordHeader &record, bool isBodyStyle, int screenDpi,
                          DeclarationList &out, std::pmr::memory_resource *arena) {
    DeclarationListSink sink(out, arena);
    mapStyleDeclarations(record, record.firstLineIndent, isBodyStyle, screenDpi, sink);
}

// Writes the number without a unit, and builds it from the last digit backwards. 25 twips are 1
// whole point and 5 left over, 5 * 5 = 25 hundredths, so "1.25"; 30 give "1.5" and -7 give
// "-0.35".
void appendTwipsAsPoints(ValueText &out, std::int32_t twips) {
    // A whole number of twips is a multiple of 0.05 points: its exact decimal,
    // with at most two decimals, is the general notation's text whenever it
    // has at most six significant digits (below 10,000 points).
    std::int64_t units = twips;
    char digits[24];
    char *end = digits + sizeof digits;
    char *at = end;
    // The sign is set aside so that remainder and digits come from a positive number. In 64 bits
    // even the lowest 32-bit value can be negated without overflow.
    const bool negative = units < 0;
    if (negative)
        units = -units;
    // Here six significant digits may round the value or bring an exponent: 2000002 twips are
    // 100000.1 points and give "100000", and 20000000 give "1e+06". The conversion takes twips,
    // not units, so the sign is kept.
    if (units >= 200000) { // 10,000 points or more: the general notation decides
        char general[32];
        const auto result = std::to_chars(general, general + sizeof general, twips / twipsPerPoint,
                                          std::chars_format::general, 6);
        out.append(std::string_view(general, static_cast<std::size_t>(result.ptr - general)));
        return;
    }
    // The remainder is 0 to 19, so this is 0 to 95 in steps of 5. The second decimal is written
    // only when it is not 0, and a whole number gets no point at all.
    const int hundredths = static_cast<int>(units % 20) * 5;
    if (hundredths != 0) {
        if (hundredths % 10 != 0)
            *--at = static_cast<char>('0' + hundredths % 10);
        *--at = static_cast<char>('0' + hundredths / 10);
        *--at = '.';
    }
    std::int64_t whole = units / 20;
    // The body runs at least once, so 0 twips give "0" and 1 twip gives "0.05" with its leading
    // zero.
    do {
        *--at = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    if (negative)
        *--at = '-';
    out.append(std::string_view(at, static_cast<std::size_t>(end - at)));
}

void appendInteger(ValueText &out, std::int32_t value) {
    // The longest 32-bit number takes 11 characters with its sign, so the conversion cannot run
    // out of room and its error code is not looked at.
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
}

void appendPixels(ValueText &out, std::uint16_t twips, int screenDpi) {
    // An inch has 1440 twips. Adding or taking 0.5 before the cut rounds halves away from zero: at
    // 96 dpi 22 twips are about 1.47 and give 1, while 23 are about 1.53 and give 2.
    const double exact = twips * static_cast<double>(screenDpi) / 1440.0;
    double rounded = std::trunc(exact > 0 ? exact + 0.5 : exact - 0.5);
    // Only an absurd screen resolution could leave the 32-bit range.
    constexpr double lowest = std::numeric_limits<std::int32_t>::min();
    constexpr double highest = std::numeric_limits<std::int32_t>::max();
    // The limits must be applied before the cast below, because converting a double outside the
    // 32-bit range is undefined behaviour.
    if (!(rounded >= lowest))
        rounded = lowest;
    if (rounded > highest)
        rounded = highest;
    appendInteger(out, static_cast<std::int32_t>(rounded));
}

void appendColour(ValueText &out, std::uint32_t colour) {
    static constexpr char hex[] = "0123456789ABCDEF";
    // Exactly seven characters and no terminator, which is why the view below is made with an
    // explicit length.
    char text[7] = {'#'};
    for (int channel = 0; channel < 3; ++channel) { // red, green, blue
        // Red sits in the lowest byte, so the bytes come out in the reverse of their order in the
        // number: 0xFF8000 becomes "#0080FF". Bits above the lowest 24 are ignored.
        const unsigned byte = (colour >> (8 * channel)) & 0xFF;
        text[1 + 2 * channel] = hex[byte >> 4];
        text[2 + 2 * channel] = hex[byte & 0xF];
    }
    out.append(std::string_view(text, sizeof text));
}

std::string formatInteger(std::int32_t value) {
    return formatted([&](ValueText &text) { appendInteger(text, value); });
}

// As with appendPixels the text has no unit: 15 twips at 96 dpi return "1".
std::string formatPixels(std::uint16_t twips, int screenDpi) {
    return formatted([&](ValueText &text) { appendPixels(text, twips, screenDpi); });
}

std::string formatColour(std::uint32_t colour) {
    return formatted([&](ValueText &text) { appendColour(text, colour); });
}

} // namespace orvo
