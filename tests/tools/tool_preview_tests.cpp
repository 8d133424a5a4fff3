// The preview page's parts that need no browser: which styles become sample
// elements, how the sheets are embedded in the page, and the report that
// fidelity prints from the page's result.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "preview.h"
#include "preview_page.h"
#include "style_samples.h"
#include "tool_error.h"

using namespace orvotool;

namespace {

// A chain written back as text, e.g. "div.card > div.title" as "div.card|.title".
std::string chainText(const SampleChain &chain) {
    // Elements run from the outermost inwards with "|" between them. Classes and the id are
    // written unescaped, so the expected texts show names after their escapes are resolved, and an
    // element without a tag starts with its "." or "#".
    std::string out;
    for (const auto &e : chain) {
        if (!out.empty()) out += "|";
        out += e.tag;
        for (const auto &c : e.classes) out += "." + c;
        if (!e.id.empty()) out += "#" + e.id;
    }
    return out;
}

// Child and descendant combinators give the same nesting, since a direct child satisfies both. In
// ".\31 0" the space ends the escape and is swallowed: hex 31 is "1", so the class is "10". The
// expected text for U+FFFD is split before "b" because C++ would read that letter as one more hex
// digit.
TEST(StyleSamples, ElementClassIdChainsBecomeNestedElements) {
    const struct {
        const char *name;
        const char *chain;
    } cases[] = {
        {"h1", "h1"},
        {"p.lead", "p.lead"},
        {".card .title", ".card|.title"},
        {"ul > li", "ul|li"},
        {"div>p.x", "div|p.x"},
        {"TD.Number", "td.Number"},          // element names fold case, class names do not
        {".a.b#c", ".a.b#c"},
        {"  nav   a  ", "nav|a"},
        {".md\\:flex", ".md:flex"},          // escapes resolved
        {".\\31 0", ".10"},
        {".\\1F600", ".\xF0\x9F\x98\x80"},
        {".a\\0 b", ".a\xEF\xBF\xBD" "b"},   // U+0000 stands for U+FFFD
        {".w-1\\/2", ".w-1/2"},
        {".-x", ".-x"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
    };
    for (const auto &c : cases) {
        auto sample = sampleFor(c.name);
        // The message is evaluated only when the check fails, and then the sample holds an
        // Unshowable; on a chain that std::get would throw. ASSERT, not EXPECT, keeps the next
        // line from asking for a chain that is not there.
        ASSERT_TRUE(std::holds_alternative<SampleChain>(sample)) << c.name << ": " << std::get<Unshowable>(sample).reason;
        EXPECT_EQ(chainText(std::get<SampleChain>(sample)), c.chain) << c.name;
    }
}

TEST(StyleSamples, OtherSelectorsAreListedWithTheReason) {
    const struct {
        const char *name;
        const char *reason;
    } cases[] = {
        {"a:hover", "pseudo-class"},
        {".btn :focus", "pseudo-class"},
        {".a::before", "pseudo-element"},
        {"input[type=text]", "attribute selector"},
        {"[hidden]", "attribute selector"},
        {"h1+p", "sibling combinator"},
        {"h1 ~ p", "sibling combinator"},
        {"*", "universal selector"},
        {"#a#b", "two different ids on one element"},
        {"}body", "not an element, class or id chain"},
        {"ul >", "not an element, class or id chain"},
        {"> li", "not an element, class or id chain"},
        {"a > > b", "not an element, class or id chain"},
        {"p.", "not an element, class or id chain"},
        {"1p", "not an element, class or id chain"},
        {"", "not an element, class or id chain"},
    };
    for (const auto &c : cases) {
        auto sample = sampleFor(c.name);
        ASSERT_TRUE(std::holds_alternative<Unshowable>(sample)) << c.name;
        EXPECT_EQ(std::get<Unshowable>(sample).reason, c.reason) << c.name;
    }
}

// The data the page's script reads.
nlohmann::json pageData(const std::string &page) {
    const std::string open = "<script type=\"application/json\" id=\"orvocss-data\">";
    const std::size_t start = page.find(open);
    EXPECT_NE(start, std::string::npos);
    // Takes the first closing tag after the opening one, so the data must not hold a raw
    // "</script>" of its own. The page has to escape it in a way that JSON parsing undoes.
    const std::size_t end = page.find("</script>", start);
    return nlohmann::json::parse(page.substr(start + open.size(), end - start - open.size()));
}

TEST(PreviewPage, SheetTextCannotCloseTheScriptThatHoldsIt) {
    PreviewSheets sheets;
    sheets.title = "a<b>.css";
    sheets.originalCss = "p { color: red } </script><script>alert(1)</script><!-- ";
    sheets.roundTripCss = "p {\r\n\tcolor: #FF0000;\r\n}\r\n";
    // Names are input as well: "p</script>" has no sample, yet its text still reaches the page in
    // the unshowable list.
    sheets.styleNames = {"p", "a:hover", "p</script>"};
    const std::string page = previewPage(sheets);

    // The data and the page's own script: nothing else ends a script.
    std::size_t closes = 0;
    // Searches without the ">" because HTML also ends a script at "</script" followed by a blank
    // or a slash.
    for (std::size_t at = page.find("</script"); at != std::string::npos; at = page.find("</script", at + 1)) ++closes;
    EXPECT_EQ(closes, 2u);
    EXPECT_EQ(page.find("<!-- "), std::string::npos);
    // The title takes HTML entities, which a browser decodes there but not inside a script, so the
    // two places need different escapes.
    EXPECT_NE(page.find("<title>orvocss preview: a&lt;b&gt;.css</title>"), std::string::npos);

    const nlohmann::json data = pageData(page);
    // The escapes must leave no trace: the parsed texts equal the input, CR LF and tabs included.
    EXPECT_EQ(data["original"], sheets.originalCss);
    EXPECT_EQ(data["roundTrip"], sheets.roundTripCss);
    ASSERT_EQ(data["samples"].size(), 1u);
    EXPECT_EQ(data["samples"][0]["name"], "p");
    ASSERT_EQ(data["unshowable"].size(), 2u);
    EXPECT_EQ(data["unshowable"][0]["reason"], "pseudo-class");
    EXPECT_EQ(data["unshowable"][1]["name"], "p</script>");
}

TEST(PreviewPage, RoundTripFailureIsAMessageNotAPage) {
    // An id reaches the export as a style name with "#", which it refuses.
    try {
        // The import accepts the id rule, so the failure comes from the export half of the trip
        // and carries the filter's exit status, not the one for bad input.
        previewSheetsFromBytes("p { color: red }\n#main { color: blue }\n", "auto", "ids.css");
        FAIL() << "no error";
    } catch (const ToolError &e) {
        EXPECT_EQ(e.status(), ExitFilterError);
        // rfind with position 0 can match only at the start, so this tests for a prefix and leaves
        // the rest of the message open.
        EXPECT_EQ(std::string(e.what()).rfind("ids.css: the round trip fails, so there is nothing to compare: style \"#main\"", 0), 0u)
            << e.what();
    }
}

TEST(PreviewPage, KeepsTheOriginalTextWhateverItsEncoding) {
    const std::string css = "p.caf\xC3\xA9 { font-family: 'Caf\xC3\xA9' }\n";
    // Makes UTF-16 with the low byte first by adding a zero after each character. This works
    // because the characters here all lie below U+0100, where E9 is both the ANSI byte and the
    // code unit.
    const std::string utf16 = std::string("\xFF\xFE", 2) + [&] {
        std::string out;
        for (char c : std::string("p.caf\xE9 { font-family: 'Caf\xE9' }\n")) out += c, out += '\0';
        return out;
    }();
    for (const auto &[bytes, encoding] : std::vector<std::pair<std::string, std::string>>{
             {css, "auto"}, {"\xEF\xBB\xBF" + css, "auto"}, {utf16, "auto"},
             {"p.caf\xE9 { font-family: 'Caf\xE9' }\n", "ansi"}}) {
        const PreviewSheets sheets = previewSheetsFromBytes(bytes, encoding, "in.css");
        // All four inputs must come out as the same UTF-8 text, with any mark removed.
        EXPECT_EQ(sheets.originalCss, css) << encoding;
        EXPECT_EQ(sheets.styleNames, std::vector<std::string>{"p.caf\xC3\xA9"});
        // The name has passed through the filter as ANSI text, so this shows that the exported
        // sheet is turned back into UTF-8.
        EXPECT_NE(sheets.roundTripCss.find("'Caf\xC3\xA9'"), std::string::npos) << sheets.roundTripCss;
    }
}

TEST(FidelityReport, FigureRoundsDownAndListsAtMostTenLostProperties) {
    nlohmann::json result = {{"pairs", 3}, {"kept", 2}, {"properties", nlohmann::json::array()}};
    // Adds p12 down to p0, thirteen properties with the most lost first. The ten that may be
    // listed are p12 to p3, so p2 is the first to be left out.
    for (int i = 12; i >= 0; --i)
        result["properties"].push_back({{"property", "p" + std::to_string(i)}, {"lost", i}, {"counted", i + 1}});
    const std::string text = fidelityText(result);
    // 2 of 3 is 66.67 percent and shows as 66. Rounding down keeps 100 for a result where nothing
    // was lost.
    EXPECT_EQ(text.substr(0, text.find('\n') + 1), "fidelity 66% (kept 2 of 3 pairs)\n");
    EXPECT_NE(text.find("lost most:\n  p12: 12 of 13 pairs lost\n  p11: 11 of 12 pairs lost\n"), std::string::npos);
    EXPECT_NE(text.find("  p3: 3 of 4 pairs lost\n"), std::string::npos);
    EXPECT_EQ(text.find("p2:"), std::string::npos);

    // A property that lost nothing is not listed, and with none to list the heading goes too.
    EXPECT_EQ(fidelityText({{"pairs", 4}, {"kept", 4}, {"properties", {{{"property", "color"}, {"lost", 0}}}}}),
              "fidelity 100% (kept 4 of 4 pairs)\n");
    // No pairs means that nothing was lost: 100, with no division by zero. The list of properties
    // may be absent.
    EXPECT_EQ(fidelityText({{"pairs", 0}, {"kept", 0}}), "fidelity 100% (kept 0 of 0 pairs)\n");
}

TEST(FidelityReport, ResultIsReadFromTheLastResultElement) {
    // The page's own text can contain the id followed by something that parses as a result. It
    // stands before the real element, so a search for the first match would return 1 pair, not 7.
    const std::string page = std::string("<p>id=\"") + previewResultId + "\">{\"pairs\": 1}</p>";
    const std::string element = std::string("<script type=\"application/json\" id=\"") + previewResultId + "\">";
    EXPECT_EQ(resultFromDom(page + element + "{\"pairs\": 7}</script></body>")["pairs"], 7);
    EXPECT_TRUE(resultFromDom("<html></html>").is_null());
    // Broken JSON, a value that is not an object and an element that is never closed all give
    // null, not an exception, so the caller has one test for a missing result.
    EXPECT_TRUE(resultFromDom(element + "{\"pairs\": </script>").is_null());
    EXPECT_TRUE(resultFromDom(element + "[1, 2]</script>").is_null());
    EXPECT_TRUE(resultFromDom(element + "{\"pairs\": 1}").is_null());
}

} // namespace
