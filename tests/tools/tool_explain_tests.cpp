// --explain reports lines of the text the user wrote, whatever its line ends
// and its encoding.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "explain.h"
#include "text_encoding.h"

using namespace orvotool;

namespace {

std::vector<std::string> drops(std::string_view css) {
    return explainDrops(prepareFilterText(css, InputEncoding::Auto, "in.css"));
}

TEST(Explain, CountsLinesEndedByLfCrLfOrCr) {
    for (const char *end : {"\n", "\r\n", "\r"}) {
        std::string css = std::string("p {") + end + " color: red;" + end + " colr: blue }" + end + "@page { }";
        auto lines = drops(css);
        ASSERT_EQ(lines.size(), 2u) << css;
        EXPECT_EQ(lines[0], "line 3: declaration \"colr: blue\" dropped: \"colr\" is not a property the filter knows");
        EXPECT_EQ(lines[1].substr(0, 25), "line 4: at-rule skipped: ");
    }
}

TEST(Explain, ReadsUtf16InputAsTheFilterDoes) {
    // Non-ASCII input goes to the filter as UTF-16; the parser sees the ANSI
    // conversion, and the lines stay those of the source.
    auto lines = drops("/* caf\xC3\xA9 */\np.caf\xC3\xA9 {\n  colr: blue }\n");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].substr(0, 7), "line 3:");
}

// The parser keeps a selector of 32,767 characters or more, but its UTF-16
// name does not fit nameSize, so it makes no record: said once per text, with
// the line of its rule.
TEST(Explain, ASelectorTooLongForARecordIsReportedWithItsLine) {
    const std::string tooLong(32767, 'a'), fits(32766, 'b'), longer(40000, 'c');
    const std::string css = "p { color: red }\n\n" + tooLong + " { color: red }\n" + fits + " { color: red }\n" +
                            "x, " + longer + " { color: blue }\n" + tooLong + " { color: green }\n";
    const auto lines = drops(css);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "line 3: selector \"" + tooLong.substr(0, 40) +
                            "...\" (32767 characters) makes no record: a style name holds at most 32,766 characters");
    EXPECT_EQ(lines[1].substr(0, 81), "line 5: selector \"" + longer.substr(0, 40) + "...\" (40000 characters)");
}

TEST(Explain, NothingDroppedFromACleanSheet) { EXPECT_TRUE(drops("h1 { color: red }").empty()); }

} // namespace
