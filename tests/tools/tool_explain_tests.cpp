// --explain reports places in the text the user wrote, whatever its line ends
// and its encoding, says what each value test wanted, and prints UTF-8.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "explain.h"
#include "text_encoding.h"

using namespace orvotool;

namespace {

ExplainReport report(std::string_view css) {
    return explainDrops(prepareFilterText(css, InputEncoding::Auto, "in.css"), "in.css");
}

std::vector<std::string> drops(std::string_view css) { return report(css).items; }

TEST(Explain, LocatesItemsAfterLfCrLfOrCr) {
    for (const char *end : {"\n", "\r\n", "\r"}) {
        std::string css = std::string("p {") + end + " color: red;" + end + " colr: blue }" + end + "@page { }";
        auto lines = drops(css);
        ASSERT_EQ(lines.size(), 2u) << css;
        EXPECT_EQ(lines[0], "in.css:3:2: declaration \"colr: blue\" dropped: \"colr\" is not a property the filter knows");
        EXPECT_EQ(lines[1].substr(0, 31), "in.css:4:1: at-rule skipped: \"@") << css;
    }
}

TEST(Explain, ColumnsCountCharactersNotUtf8Bytes) {
    // "é" is two bytes of UTF-8 and one character.
    auto lines = drops("/* caf\xC3\xA9 */\np.caf\xC3\xA9 { colr: blue }\n");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].substr(0, 12), "in.css:2:10:");
}

TEST(Explain, PrintsTextsAsUtf8) {
    // The dash fits the ANSI code page, so the filter reads one byte (0x97);
    // the report shows the character again. (Values keep such bytes only in
    // face names, so the text shown is a selector's.)
    auto lines = drops("p.\xE2\x80\x94 { }");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\"p.\xE2\x80\x94\""), std::string::npos) << lines[0];
    std::u16string ignored;
    EXPECT_TRUE(utf8ToUtf16(lines[0], ignored));
}

TEST(Explain, NamesCharactersTheAnsiCodePageCannotHold) {
    // Katakana and an emoji (a surrogate pair) are lost; "é" is kept and not named.
    auto lines = drops("h1.\xC3\xA9 { font-family: \"\xE3\x83\x92\xE3\x83\xA9 Pro\"; color: red }\n"
                       "h2 { font-family: \"A\xF0\x9F\x98\x80\" }\n");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "in.css:1:22: \"\xE3\x83\x92\xE3\x83\xA9\" cannot be held by the ANSI code page (" +
                            ansiCodePageName() + "): the filter reads \"??\"");
    EXPECT_EQ(lines[1].rfind("in.css:2:21: \"\xF0\x9F\x98\x80\" cannot be held", 0), 0u) << lines[1];
    auto summary = report("p { font-family: \"\xE3\x83\x92 Pro\" }").summary;
    ASSERT_EQ(summary.size(), 1u);
    EXPECT_EQ(summary[0], "  1 run of characters that the ANSI code page cannot hold (the filter reads \"?\")");
}

TEST(Explain, SaysWhatTheValueTestWanted) {
    const struct {
        const char *declaration;
        const char *wanted;
    } cases[] = {
        {"margin-top: 5", "\"margin-top\" takes a length, which needs a unit: pt, px, in, cm, mm, pc, em or %"},
        {"top: x", "\"top\" takes auto, or a length, which needs a unit: pt, px, in, cm, mm, pc, em or %"},
        {"widows: a", "\"widows\" takes a whole number (digits only)"},
        {"color: reed", "\"color\" takes a colour (#rgb, #rrggbb, rgb(...) or a colour name)"},
        {"outline-color: 1", "\"outline-color\" takes invert, or a colour (#rgb, #rrggbb, rgb(...) or a colour name)"},
        {"text-align: start", "\"text-align\" takes one of the keywords left, right, center and justify"},
        {"font-size: big",
         "\"font-size\" takes a whole number (digits only), or a length, which needs a unit: pt, px, in, cm, mm, pc, em or %"},
        {"text-shadow: 0 0 1px red", "\"text-shadow\" is a property whose values the filter does not use"},
    };
    for (const auto &c : cases) {
        auto lines = drops(std::string("p { ") + c.declaration + " }");
        ASSERT_EQ(lines.size(), 1u) << c.declaration;
        EXPECT_EQ(lines[0], std::string("in.css:1:5: declaration \"") + c.declaration + "\" dropped: " + c.wanted);
    }
}

TEST(Explain, SummarisesByReasonTheMostFrequentFirst) {
    auto r = report("@media print { }\n"
                    ":root { --a: 1; --b: 2; --c: 3 }\n"
                    "p { colr: red; flex: 1; colr: blue; margin-top: 5 }\n");
    EXPECT_EQ(r.items.size(), 8u);
    ASSERT_EQ(r.summary.size(), 4u);
    EXPECT_EQ(r.summary[0], "  3 custom properties (--name): the filter does not use them");
    EXPECT_EQ(r.summary[1], "  3 declarations of properties the filter does not know; by property: colr 2, flex 1");
    EXPECT_EQ(r.summary[2], "  1 at-rule skipped");
    EXPECT_EQ(r.summary[3], "  1 declaration whose value its property's test does not take; by property: margin-top 1");
}

// The parser keeps a selector of 32,767 characters or more, but its UTF-16
// name does not fit nameSize, so it makes no record: said once per text, at
// its rule.
TEST(Explain, ASelectorTooLongForARecordIsReportedWithItsPlace) {
    const std::string tooLong(32767, 'a'), fits(32766, 'b'), longer(40000, 'c');
    const std::string css = "p { color: red }\n\n" + tooLong + " { color: red }\n" + fits + " { color: red }\n" +
                            "x, " + longer + " { color: blue }\n" + tooLong + " { color: green }\n";
    const auto r = report(css);
    ASSERT_EQ(r.items.size(), 2u);
    EXPECT_EQ(r.items[0], "in.css:3:1: selector \"" + tooLong.substr(0, 40) +
                              "...\" (32767 characters) makes no record: a style name holds at most 32,766 characters");
    EXPECT_EQ(r.items[1].substr(0, 85), "in.css:5:1: selector \"" + longer.substr(0, 40) + "...\" (40000 characters)");
    EXPECT_EQ(r.summary, std::vector<std::string>{"  2 selectors too long for a record (32,767 characters or more)"});
}

TEST(Explain, NothingDroppedFromACleanSheet) {
    auto r = report("h1 { color: red }");
    EXPECT_TRUE(r.items.empty());
    EXPECT_TRUE(r.summary.empty());
}

} // namespace
