// The declarations one style record header becomes, and the value formatters.
#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <string>

#include "export/export_mapping.h"
#include "style_records.h"

namespace orvo {
namespace {

using test::characterStyle;
using test::paragraphStyle;

// "property: value" lines in order, as the writer would emit them.
std::string mapped(const OrvoStyleRecordHeader &record, bool isBodyStyle = false, int screenDpi = 96) {
    DeclarationList declarations;
    mapStyleDeclarations(record, isBodyStyle, screenDpi, declarations);
    std::string text;
    for (const auto &declaration : declarations) {
        // A property without a name gives a null pointer, which must not reach std::string; "?"
        // makes it visible in the compared text instead.
        const char *name = propertyNameOf(declaration->property());
        text += std::string(name ? name : "?") + ": " + std::string(declaration->value()) + "\n";
    }
    return text;
}

// The value of the one declaration of property, "-" when absent, "*2" when doubled.
std::string valueOf(const OrvoStyleRecordHeader &record, PropertyId property, int screenDpi = 96) {
    DeclarationList declarations;
    mapStyleDeclarations(record, false, screenDpi, declarations);
    // Keeps the last value seen and counts the matches, so a property that is wrongly stated twice
    // fails the comparison instead of passing on its last value. The body style flag is fixed at
    // false here.
    std::string value = "-";
    int seen = 0;
    for (const auto &declaration : declarations) {
        if (declaration->property() == property) {
            value = declaration->value();
            ++seen;
        }
    }
    return seen > 1 ? "*" + std::to_string(seen) : value;
}

std::string twipsAsPoints(std::int32_t twips) {
    ValueText text;
    appendTwipsAsPoints(text, twips);
    // The view points into text, which ends with this function, so the characters are copied out.
    return std::string(text.view());
}

TEST(ExportFormatters, TwipsAsPoints) {
    // A point is 20 twips: 250 / 20 = 12.5. Six significant digits are kept, so 200001 / 20 =
    // 10000.05 loses its last digit and becomes 10000, while 199999 still gives 9999.95 in full.
    // From a million points on, the exponent form appears.
    const struct {
        std::int32_t twips;
        const char *text;
    } cases[] = {
        {240, "12"},          {250, "12.5"},          {1, "0.05"},        {-360, "-18"},
        {32767, "1638.35"},   {-32768, "-1638.4"},    {0, "0"},           {-30, "-1.5"},
        {210, "10.5"},        {3, "0.15"},            {7, "0.35"},        {-7, "-0.35"},
        {10, "0.5"},          {24691, "1234.55"},     {2000, "100"},      {20000, "1000"},
        {65535, "3276.75"},   {199999, "9999.95"},    // the last with six significant digits
        {200000, "10000"},    {200001, "10000"},      {200010, "10000.5"}, // one decimal digit left
        {2147483647, "1.07374e+08"},                  {-2147483647 - 1, "-1.07374e+08"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(twipsAsPoints(c.twips), c.text) << c.twips;
}

TEST(ExportFormatters, TwipsAsPointsAreTheGeneralNotationOfEveryTwipsValue) {
    // Every value a signed or unsigned 16-bit twips field can hold, and a few
    // past the range where six significant digits no longer hold the decimal,
    // against the standard library's general notation of twips / 20.
    auto reference = [](std::int32_t twips) {
        char digits[32];
        // to_chars writes no terminator, so the string is built up to result.ptr.
        const auto result = std::to_chars(digits, digits + sizeof digits, twips / 20.0, std::chars_format::general, 6);
        return std::string(digits, result.ptr);
    };
    // ASSERT stops at the first mismatch; a broken formatter would otherwise report up to 131073
    // failures.
    for (std::int32_t twips = -65536; twips <= 65536; ++twips)
        ASSERT_EQ(twipsAsPoints(twips), reference(twips)) << twips;
    for (std::int32_t twips : {199999, 200000, 200001, -200000, 123456789, -2147483647 - 1, 2147483647})
        EXPECT_EQ(twipsAsPoints(twips), reference(twips)) << twips;
}

TEST(ExportFormatters, IntegersAndColours) {
    EXPECT_EQ(formatInteger(0), "0");
    EXPECT_EQ(formatInteger(150), "150");
    EXPECT_EQ(formatInteger(-42), "-42");
    // The smallest int has no positive counterpart, so a formatter that simply negates its
    // argument would overflow here. It is written as a subtraction because the literal 2147483648
    // does not fit an int.
    EXPECT_EQ(formatInteger(-2147483647 - 1), "-2147483648");

    // Red is in the lowest byte and is written first: 0x00123456 holds 56, 34, 12 from the bottom
    // up, giving #563412. The digits are upper case and padded to two per channel.
    EXPECT_EQ(formatColour(0x00123456), "#563412");
    EXPECT_EQ(formatColour(0x000000FF), "#FF0000");
    EXPECT_EQ(formatColour(0x00FF0000), "#0000FF");
    EXPECT_EQ(formatColour(0x000A0B0C), "#0C0B0A");
    EXPECT_EQ(formatColour(0xFF000000), "#000000"); // bits 24-31 ignored
    EXPECT_EQ(formatColour(0x40FFFFFF), "#FFFFFF");
}

TEST(ExportFormatters, PixelsRoundHalfAwayFromZero) {
    // Pixels are twips * dpi / 1440. 45 at 120 dpi is 3.75 and gives 4. 15 at 48 dpi is exactly
    // 0.5 and must give 1, which tells this rounding from rounding half to even, where it would be
    // 0.
    const struct {
        unsigned twips;
        int dpi;
        const char *text;
    } cases[] = {
        {15, 96, "1"},  {15, 120, "1"}, // 1.25
        {30, 96, "2"},  {45, 120, "4"}, // 3.75
        {0, 96, "0"},   {7, 96, "0"},   // 0.467
        {8, 96, "1"},   {15, 48, "1"},  // exactly 0.5
        {45, 48, "2"},  {65535, 96, "4369"}, {20, 72, "1"}, {1440, 144, "144"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatPixels(static_cast<std::uint16_t>(c.twips), c.dpi), c.text) << c.twips << " at " << c.dpi;
}

TEST(ExportMapping, PlainParagraphStyleStatesAlignmentMarginsIndentAndFontStyle) {
    // A style with nothing set still states zero margins and a zero indent, so it does not depend
    // on the browser's own defaults for the element.
    EXPECT_EQ(mapped(paragraphStyle()), "text-align: left\n"
                                        "margin: 0pt 0pt 0pt 0pt\n"
                                        "text-indent: 0pt\n"
                                        "font-style: normal\n");
    // For the body style the margin and text-indent lines are left out, while alignment and font
    // style stay.
    EXPECT_EQ(mapped(paragraphStyle(), /*isBodyStyle=*/true), "text-align: left\n"
                                                              "font-style: normal\n");
}

TEST(ExportMapping, FullParagraphStyleInWritingOrder) {
    OrvoStyleRecordHeader r = paragraphStyle();
    // 0xC000 is justify, 0x01 the page-break-inside line, 0x08 and 0x10 the other two page breaks.
    // 0x20, 0x40 and 0x80 each add a widows and orphans pair, so three pairs follow one another
    // and the last one wins in CSS.
    r.paragraphFlags = 0xC0F9;
    // This and the next three fields are the margin in CSS order, top, right, bottom, left: -30,
    // 360, 120 and 1 twips become -1.5pt, 18pt, 6pt and 0.05pt.
    r.spaceBefore = -30;
    r.rightIndent = 360;
    r.spaceAfter = 120;
    r.leftIndent = 1;
    // -283 / 20 = -14.15pt. The negative sign also puts the list marker outside further down.
    r.firstLineIndent = -283;
    r.lineSpacing = 0x80F0;
    // 0x0F selects the four sides, which lets width and padding shrink to a single value; 0x40
    // makes the line double.
    r.borderFlags = 0x4F;
    r.borderWidth = 15;
    r.borderDistance = 40;
    r.listType = ORVO_LIST_UPPER_ROMAN;
    test::setFontName(r, "Georgia");
    // Font sizes are stored negative, and the sign is turned on output: -210 gives 10.5pt.
    r.fontSize = -210;
    r.fontWeight = 700;
    r.italic = 1;
    r.underline = 1;
    r.strikeout = 1;
    r.textColor = 0x00123456;
    r.backColor = 0x00FFFFFF;
    EXPECT_EQ(mapped(r), "text-align: justify\n"
                         "page-break-inside: avoid\n"
                         "page-break-after: avoid\n"
                         "page-break-before: always\n"
                         "widows: 2\norphans: 2\n"
                         "widows: 3\norphans: 3\n"
                         "widows: 4\norphans: 4\n"
                         "margin: -1.5pt 18pt 6pt 0.05pt\n"
                         "text-indent: -14.15pt\n"
                         "line-height: 12pt\n"
                         "border-color: black\n"
                         "border-style: double\n"
                         "border-width: 1px\n"
                         "padding: 2pt\n"
                         "list-style-type: upper-roman\n"
                         "list-style-position: outside\n"
                         "font-family: Georgia\n"
                         "font-size: 10.5pt\n"
                         "font-weight: bold\n"
                         "font-style: italic\n"
                         "text-decoration: underline line-through\n"
                         "color: #563412\n"
                         "background-color: #FFFFFF\n");
}

TEST(ExportMapping, ParagraphFlags) {
    // The top two bits pick exactly one alignment: 00 left, 01 right, 10 center, 11 justify. Left
    // is therefore stated even when no flag is set. The low bits are independent and add up, as
    // 0xA0 shows with two widows and orphans pairs.
    const struct {
        unsigned flags;
        const char *declarations;
    } cases[] = {
        {0x0000, "text-align: left\n"},
        {0x4000, "text-align: right\n"},
        {0x8000, "text-align: center\n"},
        {0xC018, "text-align: justify\npage-break-after: avoid\npage-break-before: always\n"},
        {0x0001, "text-align: left\npage-break-inside: avoid\n"},
        {0x0040, "text-align: left\nwidows: 3\norphans: 3\n"},
        {0x00A0, "text-align: left\nwidows: 2\norphans: 2\nwidows: 4\norphans: 4\n"},
        {0x3F06, "text-align: left\n"}, // bits without a declaration
    };
    for (const auto &c : cases) {
        OrvoStyleRecordHeader r = paragraphStyle();
        r.paragraphFlags = static_cast<std::uint16_t>(c.flags);
        // Body style: no margin or text indent to get in the way.
        EXPECT_EQ(mapped(r, true), std::string(c.declarations) + "font-style: normal\n") << std::hex << c.flags;
    }
}

TEST(ExportMapping, LineHeight) {
    // With 0x8000 set, the low 15 bits are twips: 0x80F0 is 240, so 12pt, and 0xFFFF is 32767, so
    // 1638.35pt. Without it the number is a percentage. A plain 0 means no declaration, but 0x8000
    // is a real height of 0pt. The mapping does state 100%; dropping it is the job of
    // reduceAgainstBase.
    const struct {
        unsigned spacing;
        const char *value;
    } cases[] = {{0x80F0, "12pt"}, {150, "150%"}, {0, "-"}, {100, "100%"}, {0x8000, "0pt"}, {0xFFFF, "1638.35pt"}};
    for (const auto &c : cases) {
        OrvoStyleRecordHeader r = paragraphStyle();
        r.lineSpacing = static_cast<std::uint16_t>(c.spacing);
        EXPECT_EQ(valueOf(r, PropertyId::LineHeight), c.value) << std::hex << c.spacing;
    }
}

TEST(ExportMapping, BorderSidePatterns) {
    // borderWidth 15 is 1px at 96 dpi, borderDistance 40 is 2pt.
    const struct {
        // Bits 1, 2, 4 and 8 are left, right, top and bottom. The values follow the CSS shorthand:
        // one if the four sides agree, two if top equals bottom and left equals right, three if
        // just left equals right, otherwise four. So 0x24 gives "1px 0px 0px", but 0x21 needs its
        // fourth value for the left side.
        unsigned flags;
        const char *width;
        const char *padding;
    } cases[] = {
        {0x2F, "1px", "2pt"},                          // all sides
        {0x2C, "1px 0px", "2pt 0pt"},                  // top and bottom
        {0x23, "0px 1px", "0pt 2pt"},                  // left and right
        {0x21, "0px 0px 0px 1px", "0pt 0pt 0pt 2pt"},  // left only: four values, left last
        {0x22, "0px 1px 0px 0px", "0pt 2pt 0pt 0pt"},  // right only
        {0x25, "1px 0px 0px 1px", "2pt 0pt 0pt 2pt"},  // left and top
        {0x2E, "1px 1px 1px 0px", "2pt 2pt 2pt 0pt"},  // all but left
        {0x24, "1px 0px 0px", "2pt 0pt 0pt"},          // top only: three values
        {0x28, "0px 0px 1px", "0pt 0pt 2pt"},          // bottom only
        {0x27, "1px 1px 0px", "2pt 2pt 0pt"},          // top, left and right
        {0x2B, "0px 1px 1px", "0pt 2pt 2pt"},          // bottom, left and right
        {0x0F, "1px", "2pt"},                          // no line bit: still solid
    };
    for (const auto &c : cases) {
        OrvoStyleRecordHeader r = paragraphStyle();
        r.borderFlags = static_cast<std::uint16_t>(c.flags);
        r.borderWidth = 15;
        r.borderDistance = 40;
        EXPECT_EQ(valueOf(r, PropertyId::BorderColor), "black") << std::hex << c.flags;
        EXPECT_EQ(valueOf(r, PropertyId::BorderStyle), "solid") << std::hex << c.flags;
        EXPECT_EQ(valueOf(r, PropertyId::BorderWidth), c.width) << std::hex << c.flags;
        EXPECT_EQ(valueOf(r, PropertyId::Padding), c.padding) << std::hex << c.flags;
    }

    OrvoStyleRecordHeader r = paragraphStyle();
    r.borderFlags = 0x4F;
    // 45 * 120 / 1440 = 3.75, rounded to 4px. Width depends on the screen resolution; padding is
    // in points and does not.
    r.borderWidth = 45;
    r.borderDistance = 1;
    EXPECT_EQ(valueOf(r, PropertyId::BorderStyle), "double");
    EXPECT_EQ(valueOf(r, PropertyId::BorderWidth, 120), "4px");
    EXPECT_EQ(valueOf(r, PropertyId::Padding), "0.05pt");

    // Width and distance are still set from above, so this shows that the side bits alone decide
    // whether a border is written.
    r.borderFlags = 0x60; // line bits without a side: no border at all
    EXPECT_EQ(valueOf(r, PropertyId::BorderColor), "-");
    EXPECT_EQ(valueOf(r, PropertyId::BorderWidth), "-");
    EXPECT_EQ(valueOf(r, PropertyId::Padding), "-");
}

TEST(ExportMapping, Lists) {
    // The position comes from the sign of the first line indent: -1 is enough for outside, 0 and
    // above give inside. For bullet types 0x6F is a circle, 0x7F a square, and both 0xB7 and 0 a
    // disc. Type 1 suppresses both declarations, even with a bullet and a negative indent.
    const struct {
        unsigned type;
        unsigned bullet;
        int firstLineIndent;
        const char *styleType;
        const char *position;
    } cases[] = {
        {2, 0xB7, -360, "disc", "outside"},
        {2, 0x6F, 0, "circle", "inside"},
        {2, 0x7F, 360, "square", "inside"},
        {2, 0x00, -1, "disc", "outside"},
        {0, 0x6F, 0, "circle", "inside"}, // type 0 and types past 7 are bullets
        {0, 0x00, 0, "disc", "inside"},
        {9, 0x7F, 0, "square", "inside"},
        {3, 0x6F, -360, "decimal", "outside"}, // a numbered list ignores the bullet
        {4, 0, 0, "lower-alpha", "inside"},
        {5, 0, 0, "upper-alpha", "inside"},
        {6, 0, 0, "upper-roman", "inside"},
        {7, 0, 0, "lower-roman", "inside"},
        {1, 0x6F, -360, "-", "-"}, // no list, whatever the bullet
    };
    for (const auto &c : cases) {
        OrvoStyleRecordHeader r = paragraphStyle();
        r.listType = static_cast<std::uint16_t>(c.type);
        r.bulletChar = static_cast<std::uint8_t>(c.bullet);
        r.firstLineIndent = static_cast<std::int16_t>(c.firstLineIndent);
        EXPECT_EQ(valueOf(r, PropertyId::ListStyleType), c.styleType) << c.type << "/" << c.bullet;
        EXPECT_EQ(valueOf(r, PropertyId::ListStylePosition), c.position) << c.type << "/" << c.bullet;
    }
}

TEST(ExportMapping, TextDecoration) {
    // In a character style, bit 0x10 makes underline count and 0x20 strikeout. One valid bit is
    // enough for a declaration, which says "none" if no valid attribute is on. A paragraph style
    // ignores the bits and never says "none" here. The word "underline " brings its own separating
    // space, which remains when no strikeout follows.
    const struct {
        std::uint16_t kind;
        std::uint32_t valid;
        std::uint8_t underline;
        std::uint8_t strikeout;
        const char *value;
    } cases[] = {
        {ORVO_KIND_CHARACTER, 0x30, 0, 0, "none"},
        {ORVO_KIND_CHARACTER, 0x10, 0, 0, "none"},
        {ORVO_KIND_CHARACTER, 0x20, 1, 0, "none"}, // underline set but not valid
        {ORVO_KIND_CHARACTER, 0x10, 1, 0, "underline "},
        {ORVO_KIND_CHARACTER, 0x20, 0, 1, "line-through"},
        {ORVO_KIND_CHARACTER, 0x30, 1, 1, "underline line-through"},
        {ORVO_KIND_CHARACTER, 0x00, 1, 1, "-"},
        {ORVO_KIND_PARAGRAPH, 0x30, 0, 0, "-"}, // a paragraph style tests values only
        {ORVO_KIND_PARAGRAPH, 0x00, 1, 0, "underline "},
        {ORVO_KIND_PARAGRAPH, 0x00, 1, 1, "underline line-through"},
    };
    for (const auto &c : cases) {
        OrvoStyleRecordHeader r = c.kind == ORVO_KIND_PARAGRAPH ? paragraphStyle() : characterStyle();
        r.charValidFlags = c.valid;
        r.underline = c.underline;
        r.strikeout = c.strikeout;
        EXPECT_EQ(valueOf(r, PropertyId::TextDecoration), c.value)
            << c.kind << " " << std::hex << c.valid << " " << int(c.underline) << int(c.strikeout);
    }
}

TEST(ExportMapping, Colours) {
    // Bit 0x080 admits the text colour and 0x100 the background in a character style; a paragraph
    // style needs neither. 0x40000000 is the unset text colour, 0x50000000 and 0x80000000 are
    // unset backgrounds. The whole number must match: 0x40000001 is an ordinary colour whose top
    // byte is ignored, so it becomes #010000.
    const struct {
        std::uint16_t kind;
        std::uint32_t valid;
        std::uint32_t text;
        std::uint32_t back;
        const char *color;
        const char *background;
    } cases[] = {
        {ORVO_KIND_PARAGRAPH, 0, 0x40000000, 0x50000000, "-", "-"},             // not set
        {ORVO_KIND_PARAGRAPH, 0, 0x00000000, 0x80000000, "#000000", "-"},       // reduced
        {ORVO_KIND_PARAGRAPH, 0, 0x00123456, 0x0000FF00, "#563412", "#00FF00"},
        {ORVO_KIND_CHARACTER, 0x180, 0x000000FF, 0x00FF0000, "#FF0000", "#0000FF"},
        {ORVO_KIND_CHARACTER, 0x080, 0x000000FF, 0x00FF0000, "#FF0000", "-"},
        {ORVO_KIND_CHARACTER, 0x100, 0x000000FF, 0x00FF0000, "-", "#0000FF"},
        {ORVO_KIND_CHARACTER, 0x180, 0x40000000, 0x80000000, "-", "-"},
        {ORVO_KIND_CHARACTER, 0x180, 0x40000001, 0x50000001, "#010000", "#010000"}, // only exact markers
    };
    for (const auto &c : cases) {
        OrvoStyleRecordHeader r = c.kind == ORVO_KIND_PARAGRAPH ? paragraphStyle() : characterStyle();
        r.charValidFlags = c.valid;
        r.textColor = c.text;
        r.backColor = c.back;
        EXPECT_EQ(valueOf(r, PropertyId::Color), c.color) << std::hex << c.text;
        EXPECT_EQ(valueOf(r, PropertyId::BackgroundColor), c.background) << std::hex << c.back;
    }
}

TEST(ExportMapping, CharacterStyleStatesOnlyValidAttributes) {
    OrvoStyleRecordHeader r = characterStyle();
    test::setFontName(r, "Verdana");
    r.fontSize = -210;
    r.fontWeight = 700;
    r.italic = 1;
    r.underline = 1;
    r.textColor = 0x000000FF;
    r.backColor = 0x0000FF00;
    // The fields hold real values, but charValidFlags is still without any of their bits, and a
    // character style takes nothing that is not marked valid.
    EXPECT_EQ(mapped(r), ""); // nothing valid: no declaration at all

    // 0x1BF is 0x1FF without 0x40. Strikeout is marked valid but is off, so the decoration ends
    // after "underline " with its space.
    r.charValidFlags = 0x1BF;
    EXPECT_EQ(mapped(r), "font-family: Verdana\n"
                         "font-size: 10.5pt\n"
                         "font-weight: bold\n"
                         "font-style: italic\n"
                         "text-decoration: underline \n"
                         "color: #FF0000\n"
                         "background-color: #00FF00\n");

    // A valid attribute with its plain value is stated as normal, so the style can undo bold or
    // italic from around it. The order of the output is that of the mapping: weight comes before
    // style.
    r.charValidFlags = ORVO_CHAR_ITALIC | ORVO_CHAR_FONT_WEIGHT;
    r.fontWeight = 400;
    r.italic = 0;
    EXPECT_EQ(mapped(r), "font-weight: normal\nfont-style: normal\n");
}

TEST(ExportMapping, FontFieldsThatSayNothingAreDropped) {
    OrvoStyleRecordHeader r = characterStyle();
    // The valid bits alone are not enough: an empty name or a zero size or weight has nothing to
    // say and gives no declaration.
    r.charValidFlags = ORVO_CHAR_FONT_NAME | ORVO_CHAR_FONT_SIZE | ORVO_CHAR_FONT_WEIGHT;
    EXPECT_EQ(mapped(r), ""); // empty name, size 0, weight 0

    // 500 is written as normal, the same as 400; the number itself does not reach the output.
    r.fontWeight = 500;
    r.fontSize = 240; // stored with the wrong sign: written as it comes
    EXPECT_EQ(mapped(r), "font-size: -12pt\nfont-weight: normal\n");
}

TEST(ExportMapping, FontNameUsesAllThirtyTwoBytesAndLosesOnePairOfQuotes) {
    OrvoStyleRecordHeader r = characterStyle();
    r.charValidFlags = ORVO_CHAR_FONT_NAME;
    const std::string full(32, 'F');
    // Copied directly so that the last byte is a letter. The mapping has to stop after 32 bytes,
    // since no terminator marks the end of the name.
    std::memcpy(r.fontName, full.data(), 32); // no terminator
    EXPECT_EQ(valueOf(r, PropertyId::FontFamily), full);

    // The enclosing pair is removed because the writer puts its own delimiters around a font
    // family; keeping it would quote the name twice.
    test::setFontName(r, "'Old Face'");
    EXPECT_EQ(valueOf(r, PropertyId::FontFamily), "Old Face");
    // An apostrophe inside the name is not part of an enclosing pair and has to stay.
    test::setFontName(r, "O'Brien Sans");
    EXPECT_EQ(valueOf(r, PropertyId::FontFamily), "O'Brien Sans");
}

} // namespace
} // namespace orvo
