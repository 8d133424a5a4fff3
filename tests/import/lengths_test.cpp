// parseLength, toTwips and the saturating number readers, as tables.
#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <limits>
#include <string>

#include "import/lengths.h"

namespace orvo {
namespace {

// One input with what parseLength must read from it and what toTwips must make of that result.
// Units without a fixed size (Em, Percent, None) convert to 0, so a zero in twips says nothing
// about the number.
struct LengthCase {
    const char *text;
    double number;
    LengthUnit unit;
    std::int32_t twips; // toTwips of the result
};

TEST(ParseLength, ReadsNumberAndUnit)
{
    // The twips follow from 20 to the point: 12pt gives 240, 1in is 72pt and gives 1440, 16px at
    // 15 each gives 240.
    const LengthCase cases[] = {
        {"12pt", 12, LengthUnit::Pt, 240},
        {"12PT", 12, LengthUnit::Pt, 240},
        {"12 pt", 12, LengthUnit::None, 0},   // a blank between number and unit
        {"12pt ", 12, LengthUnit::None, 0},   // a blank after the unit
        {"12", 12, LengthUnit::None, 0},
        {"0", 0, LengthUnit::Pt, 0},            // a bare zero is 0pt
        {"-0", 0, LengthUnit::Pt, 0},
        {"0.0", 0, LengthUnit::Pt, 0},
        {".0", 0, LengthUnit::Pt, 0},
        {"0 ", 0, LengthUnit::None, 0},
        {"01", 1, LengthUnit::None, 0},
        {"1in", 1, LengthUnit::In, 1440},
        {"2.54cm", 2.54, LengthUnit::Cm, 1440},
        {"25.4mm", 25.4, LengthUnit::Mm, 1440},
        {"1pc", 1, LengthUnit::Pc, 240},
        {"16px", 16, LengthUnit::Px, 240},
        {"1.5em", 1.5, LengthUnit::Em, 0},
        {"50%", 50, LengthUnit::Percent, 0},
        {"-0.5in", -0.5, LengthUnit::In, -720},
        {"- 5pt", 5, LengthUnit::Pt, 100},    // a sign apart from the digits is ignored
        {"+5pt", 5, LengthUnit::Pt, 100},
        {"abc5pt", 5, LengthUnit::Pt, 100},
        {"0.75pt", 0.75, LengthUnit::Pt, 15},  // truncated toward zero
        {"-0.75pt", -0.75, LengthUnit::Pt, -15},
        {"1.2.3pt", 1.2, LengthUnit::Pt, 24},  // the number stops at the second point, the unit follows the run
        {".5in", 0.5, LengthUnit::In, 720},
        {".pt", 0, LengthUnit::Pt, 0},
        {"-.pt", 0, LengthUnit::Pt, 0},
        {"5.", 5, LengthUnit::None, 0},
        {"1e3pt", 1, LengthUnit::None, 0},      // no exponents
        {"5ex", 5, LengthUnit::None, 0},
        {"5ptx", 5, LengthUnit::None, 0},
        {"auto", 0, LengthUnit::None, 0},
        {"normal", 0, LengthUnit::None, 0},
        {"", 0, LengthUnit::None, 0},
        {"%", 0, LengthUnit::None, 0},          // no digits: no unit either
        {"3276.8pt", 3276.8, LengthUnit::Pt, 65536}, // beyond 16 bits: stored later as the low bits
    };
    for (const LengthCase &c : cases) {
        // The quotes make leading and trailing blanks visible in a failure message, where "12pt"
        // and "12pt " must read differently.
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        const LengthValue length = parseLength(c.text);
        // This comparison allows a few units in the last place and takes -0 as equal to 0, so the
        // sign of zero is left to the bitwise test further down.
        EXPECT_DOUBLE_EQ(c.number, length.number);
        EXPECT_EQ(c.unit, length.unit);
        EXPECT_EQ(c.twips, toTwips(length.number, length.unit));
    }
}

// The rule runs one way: a unit that parseLength finds must be the one unitAtEnd gives, but
// unitAtEnd may name a unit where parseLength finds none. A caller may therefore use unitAtEnd to
// rule units out, not to confirm them.
TEST(UnitAtEnd, IsTheOnlyUnitParseLengthCanFind)
{
    for (const char *text : {"12pt", "1PX", "2Em", "3cm", "4mm", "5pc", "6in", "50%", "%", "1rem", "1e", "m", "",
                             "pt", "1pt ", "calc(1px + 2em)", "1ex", "-1.5IN", "auto", "0", "-0", "0.0", "00"}) {
        const LengthUnit found = parseLength(text).unit;
        // Bare zeros matter here: parseLength reads "0" as 0pt, so unitAtEnd has to answer Pt for
        // it although no letters end the text.
        EXPECT_TRUE(found == LengthUnit::None || found == unitAtEnd(text)) << text;
    }
    EXPECT_EQ(unitAtEnd("1rem"), LengthUnit::Em); // the last two letters alone
    EXPECT_EQ(unitAtEnd("5%"), LengthUnit::Percent);
    EXPECT_EQ(unitAtEnd("12PT"), LengthUnit::Pt);
    EXPECT_EQ(unitAtEnd("1pt "), LengthUnit::None);
    EXPECT_EQ(unitAtEnd("t"), LengthUnit::None);
}

// Truncation goes toward zero on both sides: 1.1px is 16.5 twips and gives 16, -1.1px gives -16
// and not -17. One centimetre is about 566.9 twips and gives 566, where rounding would give 567.
TEST(ToTwips, UsesTheHostFactorsAndTruncates)
{
    struct Case {
        double number;
        LengthUnit unit;
        std::int32_t twips;
    };
    // The two 1e300 rows must clamp, because converting a double outside the range of the integer
    // type is undefined in C++.
    const Case cases[] = {
        {1, LengthUnit::Px, 15},        {1.1, LengthUnit::Px, 16},   {-1.1, LengthUnit::Px, -16},
        {1, LengthUnit::Cm, 566},       {1, LengthUnit::Mm, 56},     {0.5, LengthUnit::Pc, 120},
        {2, LengthUnit::Em, 0},         {50, LengthUnit::Percent, 0}, {7, LengthUnit::None, 0},
        {1e300, LengthUnit::Pt, std::numeric_limits<std::int32_t>::max()},
        {-1e300, LengthUnit::In, std::numeric_limits<std::int32_t>::min()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(c.twips, toTwips(c.number, c.unit));
    }
}

TEST(ParseLength, LongDigitRunsSaturate)
{
    // 400 nines exceed the largest double, about 1.8e308, so the reader must cope with a number it
    // cannot hold and still find the unit after it.
    const std::string huge(400, '9');
    LengthValue length = parseLength(huge + "pt");
    EXPECT_EQ(LengthUnit::Pt, length.unit);
    EXPECT_EQ(std::numeric_limits<std::int32_t>::max(), toTwips(length.number, length.unit));
    length = parseLength("-" + huge + "in");
    EXPECT_EQ(std::numeric_limits<std::int32_t>::min(), toTwips(length.number, length.unit));
    // The opposite end: the only nonzero digit lies some 400 places after the point, too small for
    // a double, so the number becomes 0 while the unit is kept.
    length = parseLength("0." + std::string(400, '0') + "1pt");
    EXPECT_EQ(0.0, length.number);
    EXPECT_EQ(LengthUnit::Pt, length.unit);
    // Leading zeros add length but no value, so a long run alone must not saturate: this is still
    // 12pt, 240 twips.
    length = parseLength(std::string(400, '0') + "12pt");
    EXPECT_EQ(240, toTwips(length.number, length.unit));
    EXPECT_EQ(std::numeric_limits<std::int32_t>::max(), truncToInt32(std::numeric_limits<double>::infinity()));
    // NaN fails every ordered comparison, so range checks alone would not catch it; it has its own
    // result, 0.
    EXPECT_EQ(0, truncToInt32(std::numeric_limits<double>::quiet_NaN()));
}

// Short numbers are read without the library's conversion: the result must
// be the same double, bit for bit, the sign of zero included.
TEST(ParseLength, NumbersReadAsTheLibraryConvertsThem)
{
    // 9007199254740993 is 2^53 + 1, which no double holds exactly, so it shows whether the short
    // path rounds as the library does or hands over in time.
    const char *const numbers[] = {"0",   "-0",  "0.1", "0.3", "-0.7", "2.675", "1.005", "123456789012345",
                                   "0.000000000000001", "1234567890123456", "9007199254740993", "00000000000000001.5",
                                   "5.",  ".5",  "-.5", "1.2.3", "..5", "-.", "."};
    for (const char *text : numbers) {
        const std::string digits = text;
        double expected = 0;
        // from_chars stops at the first character that does not fit, so "1.2.3" yields 1.2, and
        // the fixed format keeps exponents out, as parseLength does.
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), expected, std::chars_format::fixed);
        // Texts without a digit, such as "..5" and "-.", are errors to from_chars and must read as
        // positive zero, whereas "-0" must keep its sign.
        if (error != std::errc())
            expected = 0;
        const double number = parseLength(digits + "px").number;
        // Bytes are compared because == would accept -0 for 0.
        EXPECT_EQ(0, std::memcmp(&expected, &number, sizeof number)) << text << " gives " << number;
    }
}

TEST(ParseInteger, ReadsLikeTheCLibraryAndSaturates)
{
    struct Case {
        std::string text;
        int value;
    };
    // 2147483648 is one past the largest int and clamps, while -2147483648 is the smallest int
    // itself and must come out exactly.
    const Case cases[] = {
        {"3", 3},
        {"  42x", 42},
        {"+7", 7},
        {"-2", -2},
        {"abc", 0},
        {"", 0},
        {"2147483647", 2147483647},
        {"2147483648", std::numeric_limits<int>::max()},
        {"-2147483648", std::numeric_limits<int>::min()},
        {std::string(500, '9'), std::numeric_limits<int>::max()},
        {"-" + std::string(500, '9'), std::numeric_limits<int>::min()},
    };
    for (const Case &c : cases) {
        // The cut at 20 characters keeps the 500-digit cases from flooding the trace.
        SCOPED_TRACE("\"" + c.text.substr(0, 20) + "\"");
        EXPECT_EQ(c.value, parseInteger(c.text));
    }
}

} // namespace
} // namespace orvo
