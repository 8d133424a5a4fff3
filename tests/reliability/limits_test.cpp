// Very large and very deep inputs: the import must finish with a code
// (0, or 3 / 9 when memory runs out) and never overflow the stack.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/emulation_probe.h"
#include "support/filter_calls.h"
#include "support/sample_css.h"
#include "support/style_list_check.h"

using namespace orvo::rel;

namespace {

// Feeds the import oversized style sheets and accepts success or running out of memory, but no
// other code. The tests differ in what they make large: the whole sheet, the nesting depth, or a
// single token or list. Each builds its text in memory and hands it to this function, which also
// checks the block of a successful import and that nothing is left behind.
void expectImportEnds(const std::string &css, const char *what) {
    std::vector<std::uint8_t> text = terminated(css);
    ImportResult r = importText(text.data());
    EXPECT_TRUE(r.code == 0 || r.code == 3 || r.code == 9) << what << ": code " << r.code;
    if (r.code == 0) {
        EXPECT_EQ(checkStyleList(r.block.data(), r.block.size()), "") << what;
    }
    EXPECT_EQ(r.leftOver, "") << what;
}

TEST(Limits, HundredMegabyteStyleSheet) {
    // 10000 distinct selectors, each met about a hundred times, so the
    // resolver merges many rules per name while the output stays small.
    const std::string sheet = realisticCss();
    std::string css;
    css.reserve(100u << 20);
    for (std::size_t i = 0; css.size() < (100u << 20); ++i) {
        if (i % 64 == 0) css += sheet;
        // A selector returns after 10000 rules with another margin, as 10000 leaves 9 when divided
        // by 97: div.c0 gets 0pt first, then 9pt. The merge therefore meets conflicting values,
        // not mere repeats.
        css += "div.c" + std::to_string(i % 10000) + " { margin-left: " + std::to_string(i % 97) +
               "pt; color: #1a2b3c; font: bold 12pt Arial }\n";
    }
    expectImportEnds(css, "100 MB");
}

TEST(Limits, MillionfoldNesting) {
    // A parser that recursed once per level would need 16 MB of stack at only 16 bytes a frame.
    // The comments and markers at the end do not nest, but would go as deep in a tokenizer that
    // called itself after skipping one.
    const std::size_t n = 1000000;
    expectImportEnds(std::string(n, '{'), "opening braces");
    expectImportEnds(std::string(n, '}'), "closing braces");
    expectImportEnds("h1 " + std::string(n, '{') + " color: red " + std::string(n, '}'), "nested blocks");
    expectImportEnds("p { font-family: " + std::string(n, '[') + "x" + std::string(n, ']') + " }", "nested brackets");
    expectImportEnds("p { color: " + std::string(n, '(') + "rgb(1,2,3" + std::string(n, ')') + " }", "nested parentheses");
    expectImportEnds("p { margin: " + std::string(n, '(') + " }", "unclosed parentheses");
    expectImportEnds(std::string(n, '[') + " { color: red }", "brackets in a selector");
    std::string comments;
    for (std::size_t i = 0; i < n / 4; ++i) comments += "/**/";
    expectImportEnds(comments + "h1 { color: red }", "a quarter million comments");
    std::string markers;
    for (std::size_t i = 0; i < n / 8; ++i) markers += "<!---->";
    expectImportEnds(markers + "h1 { color: red }", "comment markers");
}

TEST(Limits, HugeSingleTokens) {
    const std::size_t n = 4000000;
    expectImportEnds(std::string(n, 'a') + " { color: red }", "a 4 MB selector");
    expectImportEnds("p { font-family: " + std::string(n, 'F') + " }", "a 4 MB font name");
    // Millions of digits exceed the range of a double, before the point in one value and in sheer
    // length after it in the other.
    expectImportEnds("p { margin-left: " + std::string(n, '9') + "pt; font-size: ." + std::string(n, '5') + "pt }",
                     "4 MB numbers");
    expectImportEnds("p { " + std::string(n, ';') + " }", "4 MB of semicolons");
    std::string selectors = "p";
    for (std::size_t i = 0; i < 200000; ++i) selectors += ",p" + std::to_string(i);
    expectImportEnds(selectors + " { color: red }", "200000 selectors in a group");
    std::string decls = "p {";
    // The same property is set again each time, from 0pt up to 199999pt, so the block grows in
    // declarations but not in distinct properties.
    for (std::size_t i = 0; i < 200000; ++i) decls += " margin-left: " + std::to_string(i) + "pt;";
    expectImportEnds(decls + " }", "200000 declarations in a block");
}

} // namespace
