#include "tables/colours.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "filter/platform/platform.h"
#ifndef _WIN32
#include "filter/platform/win32_emulation.h"
#endif

namespace orvo {
namespace {

constexpr ColourValue rgb(int r, int g, int b) { return r | g << 8 | b << 16; }

struct Case {
    std::string text;
    ColourValue expected;
};

void expectAll(std::initializer_list<Case> cases)
{
    for (const Case &c : cases)
        EXPECT_EQ(parseColour(c.text), c.expected) << '"' << c.text << '"';
}

TEST(ParseColour, EmptyAndWhiteSpace)
{
    EXPECT_EQ(parseColour(std::string_view()), noColour);
    expectAll({
        {"", noColour},
        {" \t\n\v\f\r", noColour},
        {"#ff0000 \t\r\n", 255},   // trailing white space goes
        {" #ff0000", noColour},    // leading white space stays and spoils it
        {"red  ", 255},
        {" red", noColour},
        {"rgb(1,2,3) ", rgb(1, 2, 3)},
    });
}

TEST(ParseColour, HashSixDigitsReadLikeStrtolBase16)
{
    expectAll({
        {"#ff0000", 255},
        {"#FF0000", 255},
        {"#00ff00", rgb(0, 255, 0)},
        {"#0000ff", rgb(0, 0, 255)},
        {"#9370D8", rgb(0x93, 0x70, 0xd8)},
        {"#gggggg", 0},                        // no digit reads as 0: black, not "no colour"
        {"#12g456", rgb(0, 0, 0x12)},          // digits up to the first other character
        {"#  ff00", rgb(0, 0xff, 0)},          // leading white space inside is skipped
        {"#+0000f", rgb(0, 0, 0x0f)},
        {"#-00001", rgb(0xff, 0xff, 0xff)},    // minus negates: all bits set
        {"#-0xfff", rgb(0xff, 0xf0, 0x01)},    // 0xFFFFF001
        {"#0x1234", rgb(0, 0x12, 0x34)},
        {"#0X1234", rgb(0, 0x12, 0x34)},
        {"#0xg00g", 0},
        {"#+-1234", 0},
        {"#ff00 1", rgb(0, 0xff, 0)},
    });
}

// Every six-character text over an alphabet of the interesting characters
// reads as the C library's strtol reads it in base 16.
TEST(ParseColour, HashDigitsAgreeWithStrtol)
{
    const char alphabet[] = {' ', '\t', '+', '-', '0', 'x', 'X', '7', 'a', 'F', 'g'};
    std::uint32_t seed = 1;
    for (int round = 0; round < 20000; ++round) {
        char digits[7] = {};
        for (int i = 0; i < 6; ++i) {
            seed = seed * 1103515245u + 12345u;
            digits[i] = alphabet[(seed >> 16) % sizeof alphabet];
        }
        if (digits[5] == ' ' || digits[5] == '\t')
            digits[5] = 'a'; // trailing white space would shorten the text
        const auto number = static_cast<std::uint32_t>(std::strtol(digits, nullptr, 16));
        const ColourValue expected = rgb((number >> 16) & 0xFF, (number >> 8) & 0xFF, number & 0xFF);
        ASSERT_EQ(parseColour("#" + std::string(digits, 6)), expected) << '"' << digits << '"';
    }
}

TEST(ParseColour, HashThreeDigitsAreDoubled)
{
    expectAll({
        {"#F00", 255},
        {"#f00", 255},
        {"#123", rgb(0x11, 0x22, 0x33)},
        {"#f0f", rgb(0xff, 0, 0xff)},
        {"#ggg", 0},
        {"#-01", 0}, // "#--0011": one sign only
    });
}

TEST(ParseColour, HashOtherLengths)
{
    expectAll({
        {"#", noColour},
        {"#f", noColour},
        {"#ff", noColour},
        {"#1234", noColour},    // 5 characters
        {"#12345", noColour},
        {"#1234567", noColour}, // 8 characters
        {"#ff0000ff", noColour},
    });
}

TEST(ParseColour, Names)
{
    expectAll({
        {"red", 255},
        {"RED", 255},
        {"Red", 255},
        {"aliceblue", rgb(0xf0, 0xf8, 0xff)},
        {"yellowgreen", rgb(0x9a, 0xcd, 0x32)},
        {"grey", rgb(0x80, 0x80, 0x80)},
        {"gray", rgb(0x80, 0x80, 0x80)},
        {"mediumpurple", rgb(0x93, 0x70, 0xd8)},
        {"palevioletred", rgb(0xd8, 0x70, 0x93)},
        {"lightgoldenrodyellow", rgb(0xfa, 0xfa, 0xd2)},
        {"LightGoldenrodYellow", rgb(0xfa, 0xfa, 0xd2)},
        {"lightgoldenrodyellows", noColour},
        {"reds", noColour},
        {"re", noColour},
        {"transparent", noColour},
        {"inherit", noColour},
        {"greytext" + std::string(), parseColour(systemColourText(17))},
        {"graytext", noColour}, // the system colour is spelt with "e"
        {std::string("red\0", 4), noColour},
    });
    EXPECT_STREQ(findNamedColour("red"), "#ff0000");
    EXPECT_STREQ(findNamedColour("mediumpurple"), "#9370d8");
    EXPECT_EQ(findNamedColour("Red"), nullptr); // the caller lowers
    EXPECT_EQ(findNamedColour(""), nullptr);
    EXPECT_EQ(findNamedColour("zzz"), nullptr);
}

TEST(ParseColour, RgbIntegers)
{
    expectAll({
        {"rgb(255,0,0)", 255},
        {"RGB( 0 , 128 , 255 )", rgb(0, 128, 255)},
        {"Rgb(\t1,\n2,\r3)", rgb(1, 2, 3)},
        {"rgb(1,2,3x", rgb(1, 2, 3)},    // anything after the third number will do
        {"rgb(1,2,3", noColour},         // but something must follow it
        {"rgb(300,0,0)", 255},           // clamped
        {"rgb(0,256,1000)", rgb(0, 255, 255)},
        {"rgb(-1,0,0)", noColour},       // no signs
        {"rgb(+1,0,0)", noColour},
        {"rgb(1,-2,3)", noColour},
        {"rgb(1 2,3)", noColour},
        {"rgb(1,,3)", noColour},
        {"rgb(1,2)", noColour},
        {"rgb(1,2,", noColour},
        {"rgb(", noColour},
        {"rgb", noColour},
        {"rgb (1,2,3)", noColour},
        {"rgba(1,2,3,4)", noColour},
        {"rgb(a,2,3)", noColour},
    });
}

TEST(ParseColour, RgbPercentagesAndFractions)
{
    expectAll({
        {"rgb(50%,0%,100%)", rgb(128, 0, 255)},
        {"rgb(10%,20,30)", rgb(26, 51, 77)},     // a first "%" scales all three
        {"rgb(10,20%,30)", noColour},            // a later one may not start it
        {"rgb(10,20,30%)", noColour},
        {"rgb(0.5,0,0)", rgb(1, 0, 0)},          // a fraction sets the flag: 5 / 1000
        {"rgb(10%,20.5,30)", rgb(26, 52, 77)},
        {"rgb(10,20.5,30)", noColour},
        {"rgb(1,2,3.5)", noColour},
        {"rgb(1.,2,3)", noColour},
        {"rgb(1.5", noColour},
        {"rgb(1%,2%,3%", rgb(3, 5, 8)},          // "%" is something after the number
        {"rgb(200%,0,0)", rgb(255, 0, 0)},
        {"rgb(100.0%,50.0%,0.0%)", rgb(255, 128, 0)},
    });
}

TEST(ParseColour, LongDigitRunsSaturate)
{
    const std::string many(400, '9');
    const std::string zeros(400, '0');
    expectAll({
        {"rgb(" + many + ",0,0)", rgb(255, 0, 0)},
        {"rgb(" + many + "%,0,0)", rgb(255, 0, 0)},
        {"rgb(1%,2%," + many + "%)", rgb(3, 5, 255)},
        {"rgb(" + many + "." + many + ",0,0)", rgb(255, 0, 0)},
        {"rgb(" + zeros + "1,0,0)", rgb(1, 0, 0)},                // leading zeros do not count
        {"rgb(0." + zeros + "1,0,0)", rgb(0, 0, 0)},
        {"rgb(0." + many + "%,0,0)", rgb(3, 0, 0)},               // 0.999...% of 255 rounds to 3
        {"rgb(50." + zeros + "%,0,0)", rgb(128, 0, 0)},
        {"rgb(10%," + zeros + "20,30)", rgb(26, 51, 77)},
    });
}

// Name, GetSysColor index.
struct SystemName {
    const char *name;
    int index;
};
constexpr SystemName systemNames[] = {
    {"activeborder", 10},     {"activecaption", 2},    {"appworkspace", 12},     {"background", 1},
    {"buttonface", 15},       {"buttonhighlight", 20}, {"buttontext", 18},       {"captiontext", 9},
    {"greytext", 17},         {"highlight", 13},       {"highlighttext", 14},    {"inactiveborder", 11},
    {"inactivecaption", 3},   {"infobackground", 24},  {"infotext", 23},         {"menu", 4},
    {"menutext", 7},          {"scrollbar", 0},        {"threeddarkshadow", 21}, {"threedface", 15},
    {"threedhighlight", 20},  {"threedlightshadow", 22}, {"threedshadow", 16},   {"window", 5},
    {"windowframe", 6},       {"windowtext", 8},
};

TEST(SystemColours, NamesGiveTheSystemColoursOfTheirIndex)
{
    for (const SystemName &system : systemNames) {
        SCOPED_TRACE(system.name);
        const std::uint32_t colour = platform::systemColour(system.index);
        const ColourValue expected = static_cast<ColourValue>(colour & 0xFFFFFF);
        ASSERT_NE(findNamedColour(system.name), nullptr);
        EXPECT_EQ(findNamedColour(system.name), systemColourText(system.index));
        EXPECT_EQ(parseColour(system.name), expected);
        std::string shouted = system.name;
        for (char &c : shouted)
            c = static_cast<char>(c - 'a' + 'A');
        EXPECT_EQ(parseColour(shouted), expected);
    }
}

TEST(SystemColours, TextIsSevenLowerCaseHexCharacters)
{
    for (int index = 0; index <= 24; ++index) {
        const std::string text = systemColourText(index);
        const std::uint32_t colour = platform::systemColour(index);
        ASSERT_EQ(text.size(), 7u);
        EXPECT_EQ(text[0], '#');
        EXPECT_EQ(text.find_first_not_of("0123456789abcdef", 1), std::string::npos) << text;
        // Red first, as in CSS, from the low byte of the 0x00BBGGRR answer.
        EXPECT_EQ(std::stoul(text.substr(1, 2), nullptr, 16), colour & 0xFF) << text;
        EXPECT_EQ(std::stoul(text.substr(3, 2), nullptr, 16), (colour >> 8) & 0xFF) << text;
        EXPECT_EQ(std::stoul(text.substr(5, 2), nullptr, 16), (colour >> 16) & 0xFF) << text;
    }
}

// The table keeps the colours current when the library was loaded.
TEST(SystemColours, LaterChangesAreNotSeen)
{
#ifdef _WIN32
    GTEST_SKIP() << "system colours can be changed only in the native emulation";
#else
    const ColourValue atLoad = parseColour("windowtext");
    const std::string textAtLoad = findNamedColour("windowtext");
    emulation::setSystemColour(8, 0x00123456);
    EXPECT_EQ(systemColourText(8), "#563412");
    EXPECT_EQ(parseColour("windowtext"), atLoad);
    EXPECT_EQ(findNamedColour("windowtext"), textAtLoad);
    emulation::resetSystemColours();
#endif
}

} // namespace
} // namespace orvo
