/*
 * Pins down how colour text turns into a ColourValue, and how keywords and system colours turn
 * into "#rrggbb" text. Small cases go through expectAll as pairs of text and value; wider
 * properties are checked in loops against strtol, a full keyword list and platform::systemColour.
 * Black is 0 and distinct from noColour, so a misread digit and a rejected text give different
 * answers. The last test changes system colours shared by the whole process and has to put them
 * back.
 */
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

// Red is the low byte, the reverse of the order in CSS text: rgb(0x12, 0x34, 0x56) is 0x563412,
// and plain red is 255, as many cases below write it. Arguments are not masked, so each must lie
// in 0 to 255.
constexpr ColourValue rgb(int r, int g, int b) { return r | g << 8 | b << 16; }

struct Case {
    // A std::string and not a pointer, so that a case can hold a zero byte or a run built at run
    // time.
    std::string text;
    ColourValue expected;
};

void expectAll(std::initializer_list<Case> cases)
{
    // EXPECT lets the remaining cases run after a failure, and the quoted text tells which one
    // failed, since they all share one source line.
    for (const Case &c : cases)
        EXPECT_EQ(parseColour(c.text), c.expected) << '"' << c.text << '"';
}

TEST(ParseColour, EmptyAndWhiteSpace)
{
    // A default string_view has a null data pointer, unlike the "" case below.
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

// The six characters form one number whose low 24 bits are red, green and blue, so a number cut
// short lands in the low channels: "12g456" stops at 0x12, which is blue only. A "0x" prefix uses
// up two characters, so "0x1234" is 0x001234, with green 0x12 and blue 0x34.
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
    // A list of characters and not a string literal, so sizeof counts 11 choices and no
    // terminator.
    const char alphabet[] = {' ', '\t', '+', '-', '0', 'x', 'X', '7', 'a', 'F', 'g'};
    // The fixed seed draws the same 20000 samples on each run, out of 11^6 = 1771561 possible
    // texts, so a failure can be repeated.
    std::uint32_t seed = 1;
    for (int round = 0; round < 20000; ++round) {
        // Only six places are filled; the seventh stays zero and ends the text for strtol.
        char digits[7] = {};
        for (int i = 0; i < 6; ++i) {
            // The product wraps modulo 2^32 by design. The pick uses bits 16 and up because the
            // low bits of such a generator repeat after short periods.
            seed = seed * 1103515245u + 12345u;
            digits[i] = alphabet[(seed >> 16) % sizeof alphabet];
        }
        if (digits[5] == ' ' || digits[5] == '\t')
            digits[5] = 'a'; // trailing white space would shorten the text
        // Six hex digits fit a 32-bit long, so strtol cannot overflow here. The cast wraps a
        // negative result: -1 becomes 0xFFFFFFFF, whose low 24 bits are white.
        const auto number = static_cast<std::uint32_t>(std::strtol(digits, nullptr, 16));
        const ColourValue expected = rgb((number >> 16) & 0xFF, (number >> 8) & 0xFF, number & 0xFF);
        ASSERT_EQ(parseColour("#" + std::string(digits, 6)), expected) << '"' << digits << '"';
    }
}

// Doubling each character turns "123" into "112233", which is then read by the six-digit rules.
// That is why "ggg" gives black and not noColour.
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

// Only three or six characters after the "#" make a colour. The four- and eight-digit forms with
// alpha from newer CSS are refused and not cut down.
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

// Keywords match in any case but only as a whole. The value of "greytext" is worked out at run
// time because system colours differ between machines. The last case is four bytes long, so the
// text's length must count and not its first zero byte.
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
    // The lookup returns the colour as lower-case text, not as a number; EXPECT_STREQ compares the
    // characters, not the pointers.
    EXPECT_STREQ(findNamedColour("red"), "#ff0000");
    EXPECT_STREQ(findNamedColour("mediumpurple"), "#9370d8");
    EXPECT_EQ(findNamedColour("Red"), nullptr); // the caller lowers
    EXPECT_EQ(findNamedColour(""), nullptr);
    EXPECT_EQ(findNamedColour("zzz"), nullptr);
}

// Every keyword is found with its text, and one byte more or less finds
// nothing but where that is a name too: a name lost from the lookup, or a
// lookup that matches a prefix, shows here.
TEST(NamedColours, EveryKeywordIsFoundAndNothingNearIt)
{
    // Entries are name=rrggbb with exactly one space between them and none at either end; the loop
    // and the search for near names both rely on this.
    const std::string keywords =
        "aliceblue=f0f8ff antiquewhite=faebd7 aqua=00ffff aquamarine=7fffd4 azure=f0ffff beige=f5f5dc "
        "bisque=ffe4c4 black=000000 blanchedalmond=ffebcd blue=0000ff blueviolet=8a2be2 brown=a52a2a "
        "burlywood=deb887 cadetblue=5f9ea0 chartreuse=7fff00 chocolate=d2691e coral=ff7f50 "
        "cornflowerblue=6495ed cornsilk=fff8dc crimson=dc143c cyan=00ffff darkblue=00008b darkcyan=008b8b "
        "darkgoldenrod=b8860b darkgray=a9a9a9 darkgreen=006400 darkgrey=a9a9a9 darkkhaki=bdb76b "
        "darkmagenta=8b008b darkolivegreen=556b2f darkorange=ff8c00 darkorchid=9932cc darkred=8b0000 "
        "darksalmon=e9967a darkseagreen=8fbc8f darkslateblue=483d8b darkslategray=2f4f4f darkslategrey=2f4f4f "
        "darkturquoise=00ced1 darkviolet=9400d3 deeppink=ff1493 deepskyblue=00bfff dimgray=696969 "
        "dimgrey=696969 dodgerblue=1e90ff firebrick=b22222 floralwhite=fffaf0 forestgreen=228b22 "
        "fuchsia=ff00ff gainsboro=dcdcdc ghostwhite=f8f8ff gold=ffd700 goldenrod=daa520 gray=808080 "
        "green=008000 greenyellow=adff2f grey=808080 honeydew=f0fff0 hotpink=ff69b4 indianred=cd5c5c "
        "indigo=4b0082 ivory=fffff0 khaki=f0e68c lavender=e6e6fa lavenderblush=fff0f5 lawngreen=7cfc00 "
        "lemonchiffon=fffacd lightblue=add8e6 lightcoral=f08080 lightcyan=e0ffff lightgoldenrodyellow=fafad2 "
        "lightgray=d3d3d3 lightgreen=90ee90 lightgrey=d3d3d3 lightpink=ffb6c1 lightsalmon=ffa07a "
        "lightseagreen=20b2aa lightskyblue=87cefa lightslategray=778899 lightslategrey=778899 "
        "lightsteelblue=b0c4de lightyellow=ffffe0 lime=00ff00 limegreen=32cd32 linen=faf0e6 magenta=ff00ff "
        "maroon=800000 mediumaquamarine=66cdaa mediumblue=0000cd mediumorchid=ba55d3 mediumpurple=9370d8 "
        "mediumseagreen=3cb371 mediumslateblue=7b68ee mediumspringgreen=00fa9a mediumturquoise=48d1cc "
        "mediumvioletred=c71585 midnightblue=191970 mintcream=f5fffa mistyrose=ffe4e1 moccasin=ffe4b5 "
        "navajowhite=ffdead navy=000080 oldlace=fdf5e6 olive=808000 olivedrab=6b8e23 orange=ffa500 "
        "orangered=ff4500 orchid=da70d6 palegoldenrod=eee8aa palegreen=98fb98 paleturquoise=afeeee "
        "palevioletred=d87093 papayawhip=ffefd5 peachpuff=ffdab9 peru=cd853f pink=ffc0cb plum=dda0dd "
        "powderblue=b0e0e6 purple=800080 red=ff0000 rosybrown=bc8f8f royalblue=4169e1 saddlebrown=8b4513 "
        "salmon=fa8072 sandybrown=f4a460 seagreen=2e8b57 seashell=fff5ee sienna=a0522d silver=c0c0c0 "
        "skyblue=87ceeb slateblue=6a5acd slategray=708090 slategrey=708090 snow=fffafa springgreen=00ff7f "
        "steelblue=4682b4 tan=d2b48c teal=008080 thistle=d8bfd8 tomato=ff6347 turquoise=40e0d0 violet=ee82ee "
        "wheat=f5deb3 white=ffffff whitesmoke=f5f5f5 yellow=ffff00 yellowgreen=9acd32";
    std::size_t found = 0;
    std::string expected;
    for (std::size_t at = 0; at < keywords.size();) {
        // For the first entry equals is 9 and end is 16, so the name is 9 characters, the digits
        // are the 6 from position 10, and the next entry starts at 17.
        const std::size_t equals = keywords.find('=', at);
        std::size_t end = keywords.find(' ', equals);
        // The last entry has no space after it. With end at the size, the next start lies past the
        // end and the loop stops.
        if (end == std::string::npos)
            end = keywords.size();
        const std::string name = keywords.substr(at, equals - at);
        const char *text = findNamedColour(name);
        // Must stop the test, since the next check compares text with a std::string and cannot
        // take null.
        ASSERT_NE(text, nullptr) << name;
        EXPECT_EQ(text, "#" + keywords.substr(equals + 1, end - equals - 1)) << name;
        ++found;
        // For "red" these are "reda", "re" and "ed".
        for (const std::string &near : {name + "a", name.substr(0, name.size() - 1), name.substr(1)}) {
            // The space in front and the "=" behind make this match whole names: "ed=" occurs
            // inside "red=" but " ed=" does not. The first entry has no space before it, hence the
            // second test.
            const bool isName = keywords.find(" " + near + "=") != std::string::npos ||
                                keywords.starts_with(near + "=");
            if (!isName) {
                EXPECT_EQ(findNamedColour(near), nullptr) << near;
            }
        }
        at = end + 1;
    }
    // Shows that the loop really walked the whole list; a keyword added above must raise this
    // count.
    EXPECT_EQ(found, 147u);
}

// White space may surround a number but not stand between "rgb" and its parenthesis. Signs are
// refused here, though the hash form accepts them. A number that is too large is clamped, while a
// missing one rejects the whole text.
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

// A "%" or a fraction on the first number makes all three percentages of 255, with halves rounded
// up: rgb(10%,20,30) is 25.5, 51 and 76.5, giving 26, 51 and 77. So a bare 0.5 means 0.5%, which
// is 1.275 and gives 1. After a plain first number, a later "%" or fraction rejects the text.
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

// 400 nines exceed every built-in integer type and even the largest double, about 1.8e308, so the
// reader has to saturate and not wrap. The runs of zeros check the opposite: long but small
// numbers must keep their value, so "20" after 400 zeros is still 20% and gives 51.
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
// Indices 15 and 20 each appear twice, as two names share one system colour. Names must be
// lower-case letters only, because the test below looks them up as written and shifts each letter
// to upper case.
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
        // The system's answer already has red in the low byte, as ColourValue does, so dropping
        // the top byte is enough and no channels are swapped.
        const ColourValue expected = static_cast<ColourValue>(colour & 0xFFFFFF);
        ASSERT_NE(findNamedColour(system.name), nullptr);
        EXPECT_EQ(findNamedColour(system.name), systemColourText(system.index));
        EXPECT_EQ(parseColour(system.name), expected);
        std::string shouted = system.name;
        // This arithmetic holds only for a to z, which is all that systemNames contains.
        for (char &c : shouted)
            c = static_cast<char>(c - 'a' + 'A');
        EXPECT_EQ(parseColour(shouted), expected);
    }
}

TEST(SystemColours, TextIsSevenLowerCaseHexCharacters)
{
    // Covers every index used in systemNames, and 19, which has no name there.
    for (int index = 0; index <= 24; ++index) {
        const std::string text = systemColourText(index);
        const std::uint32_t colour = platform::systemColour(index);
        // A fixed length means that small channels keep their leading zero, which the
        // two-character slices below depend on.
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
    // A std::string copy, so the later comparison is with the old characters and not with a
    // pointer to text that might have changed.
    const std::string textAtLoad = findNamedColour("windowtext");
    // Index 8 is "windowtext". The value has blue 0x12, green 0x34 and red 0x56, so the text is
    // "#563412". systemColourText asks again and sees it, while the keyword lookup and parseColour
    // keep the earlier colour.
    emulation::setSystemColour(8, 0x00123456);
    EXPECT_EQ(systemColourText(8), "#563412");
    EXPECT_EQ(parseColour("windowtext"), atLoad);
    EXPECT_EQ(findNamedColour("windowtext"), textAtLoad);
    // The change would outlive this test, and the test that compares names with current system
    // colours would then fail if it ran later in the same process.
    emulation::resetSystemColours();
#endif
}

} // namespace
} // namespace orvo
