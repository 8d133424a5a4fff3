// Every FilterError becomes one line that says what was wrong, naming the
// file, and for a bad style name the style and the character.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <orvocss/filter.h>

#include "error_messages.h"
#include "host_block.h"
#include "style_records.h"

using namespace orvotool;

namespace {

// Everything but the kind and the name stays as emptyRecordHeader() leaves it. The default kind
// makes a style that the export writes; tests pass ORVO_KIND_NONE for one that it skips.
StyleEntry style(std::u16string name, std::uint16_t kind = ORVO_KIND_PARAGRAPH) {
    StyleEntry s;
    s.header = emptyRecordHeader();
    s.header.styleKind = kind;
    s.name = std::move(name);
    return s;
}

// The code alone does not settle the message: facts carries what is known about the input, and {}
// stands for a case with nothing special to say.
struct MessageCase {
    int code;
    ImportFacts facts;
    const char *expected;
};

// Code 1 has two texts, chosen by whether the sheet is empty, and code 9 has three, chosen by
// explained and onlyComments. A code outside the known set, such as 42, still gets a line with its
// number.
TEST(ImportErrorMessages, OneLinePerCode) {
    const ImportFacts empty{.empty = true}, onlyComments{.onlyComments = true}, explained{.explained = true};
    const MessageCase cases[] = {
        {ORVO_ERR_BAD_INPUT, empty, "a.css: the style sheet is empty (FilterError 1)"},
        {ORVO_ERR_BAD_INPUT, {},
         "a.css: the filter could not read the text (it could not be converted to the ANSI code page) (FilterError 1)"},
        {ORVO_ERR_OUT_OF_MEMORY, {},
         "a.css: out of memory: the filter could not allocate, grow or lock a global memory block (FilterError 3)"},
        {ORVO_ERR_WRITE, {}, "a.css: the filter could not write the CSS text (FilterError 5)"},
        {ORVO_ERR_FAILURE, {},
         "a.css: no style rule that the filter can use (run `orvocss import --explain a.css` to see what was dropped) "
         "(FilterError 9)"},
        // --explain has just listed the drops: no advice to run it.
        {ORVO_ERR_FAILURE, explained, "a.css: no style rule that the filter can use (what was dropped is listed above) (FilterError 9)"},
        // Nothing to explain either way.
        {ORVO_ERR_FAILURE, onlyComments, "a.css: the style sheet holds nothing but comments and blanks, so no rule (FilterError 9)"},
        {42, {}, "a.css: the filter failed with an unknown code (FilterError 42)"},
    };
    for (const auto &c : cases) EXPECT_EQ(importErrorMessage(c.code, "a.css", c.facts), c.expected);
}

TEST(ImportErrorMessages, OnlyCommentsMeansCommentsAndBlanksAlone) {
    EXPECT_TRUE(holdsOnlyComments(" /* a */\n\t/* b */ "));
    // An unclosed comment takes in the rest of the sheet, as in CSS, so nothing is left that could
    // be a rule.
    EXPECT_TRUE(holdsOnlyComments("/* runs to the end"));
    // An at-rule or a stray brace is no rule the filter can use, but it is something to explain,
    // so the sheet must not be reported as mere comments.
    EXPECT_FALSE(holdsOnlyComments("/* a */ @import url(x.css);"));
    EXPECT_FALSE(holdsOnlyComments("/* a */ }"));
}

TEST(ExportErrorMessages, OneLinePerCode) {
    // The bad name sits third, behind a default style and one without a kind. Both hold a place in
    // the table though neither is written, so the message has to say style 3. "a@b" is bad too,
    // but the first one found is reported.
    auto block = buildHostBlock({style(u"[Normal]"), style(u"Draft#1", ORVO_KIND_NONE), style(u"x/y"), style(u"a@b")});
    // The version is the first two bytes of the block. Patching a copy leaves the shared block as
    // it was for the checks that follow.
    auto withVersion = [&block](std::uint16_t version) {
        auto copy = block;
        std::memcpy(copy.data(), &version, 2);
        return copy;
    };
    EXPECT_EQ(exportErrorMessage(ORVO_ERR_BAD_INPUT, "s.json", withVersion(899)),
              "s.json: the style data has format version 899, older than the oldest this filter reads (900) (FilterError 1)");
    // Code 1 covers an old version as well as a malformed block; an empty block has no version to
    // blame, so the text lists what can be malformed.
    EXPECT_EQ(exportErrorMessage(ORVO_ERR_BAD_INPUT, "s.json", {}),
              "s.json: the style data block is malformed (too short, no sections, a section that is not a style table, "
              "or sizes that reach past its end) (FilterError 1)");
    EXPECT_EQ(exportErrorMessage(ORVO_ERR_OUT_OF_MEMORY, "s.json", block),
              "s.json: out of memory: the filter could not allocate, grow or lock a global memory block (FilterError 3)");
    EXPECT_EQ(exportErrorMessage(ORVO_ERR_WRITE, "s.json", block), "s.json: the filter could not write the CSS text (FilterError 5)");
    EXPECT_EQ(exportErrorMessage(ORVO_ERR_FAILURE, "s.json", block),
              "s.json: the filter failed (an internal failure such as exhausted memory) (FilterError 9)");
    EXPECT_EQ(exportErrorMessage(ORVO_ERR_VERSION_TOO_NEW, "s.json", withVersion(1600)),
              "s.json: the style data has format version 1600, newer than the newest this filter reads (1510) (FilterError 10)");
    EXPECT_EQ(exportErrorMessage(ORVO_ERR_BAD_STYLE_NAME, "s.json", block),
              "s.json: style \"x/y\" (style 3 of the table) holds the character \"/\", which cannot stand in a CSS selector; "
              "rename the style (none of # / @ may appear unless a \\ escapes it, nor { }) (FilterError 11)");
    // With no readable table there is no style to name, so the message falls back to the list of
    // forbidden characters.
    EXPECT_EQ(exportErrorMessage(ORVO_ERR_BAD_STYLE_NAME, "s.json", {}),
              "s.json: a style name holds one of the characters # { } / @ without a \\ before it, which cannot stand in a CSS selector "
              "(FilterError 11)");
}

TEST(BadStyleName, IsLookedForAmongTheStylesTheExportWrites) {
    // Styles without a name or a kind are never written, nor the first
    // default style; a second default style is.
    EXPECT_EQ(findBadStyleName({style(u"a#b", ORVO_KIND_NONE), style(u"ok")}).position, 0u);
    // The default name is matched whatever its case. Position counts from 1 over the whole list,
    // skipped entries included, so "c{d" is 3; 0 means that no bad name was found.
    auto found = findBadStyleName({style(u"[NORMAL]"), style(u"[normal]"), style(u"c{d"), style(u"e}f")});
    EXPECT_EQ(found.position, 3u);
    EXPECT_EQ(found.character, u'{');
    // A backslash escapes the character after it, also a forbidden one.
    EXPECT_EQ(findBadStyleName({style(u".sm\\:flex"), style(u".w-1\\/2"), style(u"a\\\\"), style(u"x\\")}).position, 0u);
    // The name is a\\/b once the C++ escapes are read: the first backslash escapes the second,
    // which leaves the slash bare. Checking just the character before the slash would miss this.
    found = findBadStyleName({style(u"a\\\\/b", ORVO_KIND_CHARACTER)});
    EXPECT_EQ(found.position, 1u);
    EXPECT_EQ(found.character, u'/');
}

TEST(BadStyleName, MatchesTheFilter) {
    // The tool names the style the filter stopped at.
    std::vector<StyleEntry> styles = {style(u"Body Text"), style(u"Note/Draft"), style(u"x@y")};
    // Marks the font weight as set in each record; its value stays the one from the empty header.
    for (auto &s : styles) s.header.charValidFlags = ORVO_CHAR_FONT_WEIGHT;
    auto block = buildHostBlock(styles);
    // The entries and the block built from them must lead to the same style. The space in "Body
    // Text" is allowed, and "x@y" comes too late to be named.
    EXPECT_EQ(findBadStyleName(styles).position, 2u);
    EXPECT_NE(exportErrorMessage(11, "f", block).find("\"Note/Draft\""), std::string::npos);
}

} // namespace
