// Very large and very deep inputs: the import must finish with a code
// (0, or 3 / 9 when memory runs out) and never overflow the stack; the
// export's text stays within a small multiple of its block, whatever the
// names in it claim.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/emulation_probe.h"
#include "support/filter_calls.h"
#include "support/host_blocks.h"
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

// ---- the export's names ------------------------------------------------------

// The offset of a field that buildBlock reported.
std::size_t fieldAt(const BuiltBlock &b, const std::string &name) {
    for (const BlockField &f : b.fields)
        if (f.name == name) return f.offset;
    ADD_FAILURE() << "no field " << name;
    return 0;
}

// Replaces the terminator of record i's name by a letter: the name then
// runs on into whatever follows it.
void unterminate(BuiltBlock &b, std::size_t i) {
    put16(b.bytes, fieldAt(b, "record" + std::to_string(i) + ".nameTerminator"), u'x');
}

ExportResult exportChecked(const BuiltBlock &b, const char *what) {
    ExportResult r = exportMemory(b.bytes.data(), b.bytes.size());
    EXPECT_LE(r.text.size(), exportTextBound(b.bytes.size())) << what;
    EXPECT_EQ(r.leftOver, "") << what;
    return r;
}

// Records whose names have no terminator of their own: once, every name ran
// on to the next zero unit anywhere in the block, so the text grew with the
// square of the records (200 records of 64 KiB gave 659 MB from 13 MB).
TEST(Limits, ExportNamesEndWithTheirRecords) {
    const std::size_t records = 40;
    BlockSpec spec;
    for (std::size_t i = 0; i < records; ++i) {
        RecordSpec r;
        // No zero unit anywhere in the header either, so that nothing but the
        // name's own terminator can end it.
        std::memset(&r.header, 'A', sizeof r.header);
        r.header.styleKind = ORVO_KIND_PARAGRAPH;
        r.name = std::u16string(32629, u'n') + static_cast<char16_t>(u'a' + i % 26);
        r.attributes.assign(1, 'A'); // 65,537 bytes a record
        spec.records.push_back(r);
    }
    BuiltBlock whole = buildBlock(spec);
    ASSERT_GT(whole.bytes.size(), records * 65537);
    ExportResult terminated = exportChecked(whole, "terminated names");
    ASSERT_EQ(terminated.code, 0);
    EXPECT_GT(terminated.text.size(), records * 32630);

    // Every name but the last without its terminator: each once ran on to
    // the last one's.
    BuiltBlock runOn = whole;
    for (std::size_t i = 0; i + 1 < records; ++i) unterminate(runOn, i);
    EXPECT_EQ(exportChecked(runOn, "names without terminators").code, 1);
    BuiltBlock firstOnly = whole;
    unterminate(firstOnly, 0); // it once took the second record's name into its own
    EXPECT_EQ(exportChecked(firstOnly, "the first name without its terminator").code, 1);
}

// Many styles based on one whose name runs on far past its record: each
// comparison with "body" once read the whole run, so the time grew with
// styles times run length (32,765 styles and 1 MiB: 38 s). Exported, the
// base is malformed; not exported (another kind), it is just not "body".
TEST(Limits, ManyStylesBasedOnANameThatRunsOn) {
    const std::size_t styles = 3000;
    for (std::uint16_t baseKind : {std::uint16_t{ORVO_KIND_PARAGRAPH}, std::uint16_t{ORVO_KIND_NONE}}) {
        BlockSpec spec;
        RecordSpec first;
        first.header = blankHeader(ORVO_KIND_PARAGRAPH);
        first.header.fontWeight = 700;
        first.header.charValidFlags = ORVO_CHAR_FONT_WEIGHT;
        first.name = u"first";
        RecordSpec base = first;
        base.header.styleKind = baseKind;
        base.name = u"body";
        for (std::size_t i = 0; i < 1 << 16; ++i) base.attributes.push_back(i % 2 ? 0 : 'y');
        spec.records = {first, base};
        for (std::size_t i = 0; i < styles; ++i) {
            RecordSpec r = first;
            r.header.parentIndex = 2;
            r.name = u"s" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) + std::u16string(i / 26 % 5, u'z');
            spec.records.push_back(r);
        }
        BuiltBlock b = buildBlock(spec);
        unterminate(b, 1);
        ExportResult r = exportChecked(b, "styles based on a name that runs on");
        if (baseKind == ORVO_KIND_PARAGRAPH) {
            EXPECT_EQ(r.code, 1);
        } else {
            ASSERT_EQ(r.code, 0);
            // Not based on "body": reduced against the base, whose weight they
            // share, so only the first style states it.
            EXPECT_EQ(r.text.find("font-weight"), r.text.rfind("font-weight"));
            EXPECT_NE(r.text.find("\r\nsa {"), std::string::npos);
        }
    }
}

} // namespace
