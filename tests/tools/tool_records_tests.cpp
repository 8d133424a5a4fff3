// The tool's record forms against the real filter: faces with accents reach
// fontName, JSON keeps every byte of a record, and what import --json prints
// is what export takes.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstring>
#include <string>

#include "filter_calls.h"
#include <orvocss/host/style_block_builder.h>
#include "host_block.h"
#include "record_json.h"
#include "record_text.h"
#include "style_records.h"
#include "text_encoding.h"
#include "tool_error.h"

using namespace orvotool;

namespace {

// The tests below rely on seven rules giving seven records in sheet order: styles[0] is body,
// styles[1] is h1 and styles[5] is pre. Adding or moving a rule means changing the count 7 and
// those indexes with it.
const char *const sampleSheet =
    "body { font-family: Georgia, serif; font-size: 11pt; line-height: 150%; color: #222222 }\n"
    "h1 { font-size: 24pt; font-weight: bold; text-align: center; margin-top: 12pt; page-break-before: always }\n"
    "ul.compact { list-style-type: square; list-style-position: inside }\n"
    "td { display: table-cell; border-bottom: 1pt solid black; padding: 3pt 6pt; vertical-align: middle }\n"
    "em { display: inline; font-style: italic; text-decoration: underline }\n"
    "pre { white-space: pre; width: 50%; text-indent: 2em }\n"
    "hr { display: none }\n";

// Runs the real filter on css and reads its records. EXPECT is used rather than ASSERT because an
// ASSERT can only stop a function that returns void. The optional block receives a copy of the
// whole memory block, which may run on past the records.
std::vector<StyleEntry> importSheet(std::string_view css, std::vector<std::uint8_t> *block = nullptr) {
    ImportRun run = runImport(prepareFilterText(css, InputEncoding::Auto, "test.css"));
    EXPECT_EQ(run.code, 0);
    if (block) *block = run.block.bytes();
    const LockedBlock list(run.block);
    return readStyleList(list.data(), list.size());
}

// Gives the filter's bytes as they come, with no conversion to UTF-8, so two results can be
// compared byte for byte.
std::string exportStyles(const std::vector<StyleEntry> &styles) {
    ExportRun run = runExport(buildHostBlock(styles));
    EXPECT_EQ(run.code, 0);
    return std::string(run.css.begin(), run.css.end());
}

TEST(ToolImport, AccentedFaceNameReachesFontNameInTheAnsiCodePage) {
    // UTF-8 input with non-ASCII goes to the filter as UTF-16 and comes back
    // in both face-name fields. A face name that loses its accented letters
    // names another font (or none): the value bytes above 127 must be kept.
    auto styles = importSheet("h1.r\xC3\xA9sum\xC3\xA9 { font-family: Cr\xC3\xA8me Br\xC3\xBBl\xC3\xA9" "e, serif }");
    // A fatal check, since the lines after it index styles[0] and would read past the end of an
    // empty list.
    ASSERT_EQ(styles.size(), 1u);
    EXPECT_EQ(styles[0].name, u"h1.r\u00E9sum\u00E9");
    // The literal is split before the last e because a hex escape takes in every hex digit that
    // follows: \xE9e would be read as one escape.
    EXPECT_STREQ(styles[0].header.fontName, "Cr\xE8me Br\xFBl\xE9" "e");
    std::u16string wide;
    // Zero units are skipped instead of ending the loop, so stray text after the terminator would
    // land in wide and fail the comparison.
    for (auto unit : styles[0].header.fontNameWide)
        if (unit != 0) wide.push_back(static_cast<char16_t>(unit));
    EXPECT_EQ(wide, u"Cr\u00E8me Br\u00FBl\u00E9e");
    EXPECT_TRUE(styles[0].header.charValidFlags & ORVO_CHAR_FONT_NAME);
}

// Takes the records through JSON and back and compares the written list with the filter's own
// bytes. A field that the JSON form left out or rounded would show up here, even one that no other
// test names.
TEST(ToolJson, KeepsEveryByteOfTheImportedRecords) {
    std::vector<std::uint8_t> block;
    auto styles = importSheet(sampleSheet, &block);
    ASSERT_EQ(styles.size(), 7u);
    OrvoStyleListHeader header;
    std::memcpy(&header, block.data(), sizeof header);
    // The copied block can be longer than the list in it. Without the cut to usedSize, spare bytes
    // at the end would make the comparison below fail for equal records.
    block.resize(header.usedSize);

    auto again = stylesFromJson(stylesToJson(styles), "styles.json");
    EXPECT_EQ(writeStyleList(again), block);
}

TEST(ToolJson, ImportJsonIsAcceptedByExport) {
    auto styles = importSheet(sampleSheet);
    const std::string direct = exportStyles(styles);
    // Pins a piece of real output first. Without it two empty exports would be equal and the next
    // line would pass on nothing. The filter ends lines with CR LF and indents with a tab.
    EXPECT_NE(direct.find("h1 {\r\n\ttext-align: center;"), std::string::npos);
    EXPECT_EQ(exportStyles(stylesFromJson(stylesToJson(styles), "styles.json")), direct);
}

// Reads JSON as a person would write it, with most fields left out, and checks what the reader
// fills in for them.
TEST(ToolJson, HandWrittenStylesUseHexNamesAndBaseNames) {
    auto styles = stylesFromJson(R"({"styles": [
        {"name": "Base", "styleKind": 1, "fontSize": -240},
        {"name": "Heading", "styleKind": 1, "basedOn": "Base", "textColor": "0x0000FF", "fontName": "Caf\u00e9",
         "attributes": [{"attrKind": "MarginLeft", "attrCode": "Twips", "attrAmount": 200},
                        {"attrKind": "Display", "attrCode": "TableCell", "cell": {"cellPaddingTop": 60}},
                        {"attrKind": 8, "attrCode": "Pre"}]}]})",
                                 "hand.json");
    ASSERT_EQ(styles.size(), 2u);
    const auto &h = styles[1].header;
    // The base is given by name and stored as a number that counts from 1: "Base" is styles[0], so
    // the parent index is 1.
    EXPECT_EQ(+h.parentIndex, 1); // + copies out of the packed header
    // A string with 0x is read as a hexadecimal number, so "0x0000FF" becomes 255.
    EXPECT_EQ(+h.textColor, 0xFFu);
    EXPECT_EQ(+h.backColor, ORVO_BACK_COLOR_UNSET); // fields left out keep the import's defaults
    EXPECT_STREQ(h.fontName, "Caf\xE9");
    EXPECT_EQ(+h.fontNameWide[3], 0xE9);
    ASSERT_EQ(styles[1].attributes.size(), 3u);
    EXPECT_TRUE(styles[1].attributes[0].hasAmount);
    // The JSON gives no attrParam for this attribute, so the 3 is the reader's own doing for an
    // amount in Twips.
    EXPECT_EQ(+styles[1].attributes[0].head.attrParam, 3u);
    EXPECT_TRUE(styles[1].attributes[1].hasCell);
    // Naming one member of the cell keeps the defaults of its neighbours: the top padding becomes
    // 60 while the left one stays at 30.
    EXPECT_EQ(+styles[1].attributes[1].cell.cellPaddingLeft, 30); // the extension's defaults
    EXPECT_EQ(+styles[1].attributes[1].cell.cellPaddingTop, 60);
    // The kind was written as the number 8 here and by name in the other two attributes; both
    // forms are accepted.
    EXPECT_EQ(+styles[1].attributes[2].head.attrKind, static_cast<std::uint32_t>(ORVO_ATTR_WHITE_SPACE));
    // The last three terms are the attributes in order: 24 bytes with an amount, 52 with a cell
    // extension and 20 with neither. The whole record comes to 386 bytes.
    EXPECT_EQ(writeStyleRecord(styles[1]).size(), 274u + 16 + 24 + 52 + 20);
}

TEST(ToolJson, RejectsWhatARecordCannotHold) {
    // Turns the outcome into a string that can be compared. Input that is wrongly accepted gives
    // "no error", so the failed check shows that plainly. Only ToolError is caught; another
    // exception type fails the test.
    auto error = [](const char *json) {
        try {
            stylesFromJson(json, "in.json");
        } catch (const ToolError &e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    // The message gives the path to the member, with array indexes from 0, then the value. 70000
    // is above 65535, the most that 16 bits can hold.
    EXPECT_EQ(error(R"({"styles": [{"fontWeight": 70000}]})"), "in.json: styles[0].fontWeight: 70000 does not fit the field");
    EXPECT_EQ(error(R"({"styles": [{"italic": "yes"}]})"),
              "in.json: styles[0].italic: expected an integer (a number or a string such as \"0x40000000\")");
    EXPECT_EQ(error(R"({"styles": [{"attributes": [{"attrKind": "Colour"}]}]})"),
              "in.json: styles[0].attributes[0].attrKind: unknown attribute kind \"Colour\"");
    EXPECT_EQ(error(R"({"styles": [{"name": "a", "basedOn": "b"}]})"), "in.json: styles[0].basedOn: no style is named \"b\"");
    // A result of 0 from rfind with start position 0 means that the message begins with this text.
    // The rest is left open, so the test doesn't depend on the parser's own wording.
    EXPECT_EQ(error("{\"styles\": [").rfind("in.json: not valid JSON", 0), 0u);
    // A member the reader does not know, at every level, with the nearest known one.
    EXPECT_EQ(error(R"({"styles": [{"stylekind": 1}]})"),
              "in.json: styles[0]: unknown member \"stylekind\"; the nearest known one is \"styleKind\"");
    EXPECT_EQ(error(R"({"styles": [{"attributes": [{"attrKind": "Float", "atrCode": "Left"}]}]})"),
              "in.json: styles[0].attributes[0]: unknown member \"atrCode\"; the nearest known one is \"attrCode\"");
    EXPECT_EQ(error(R"({"styles": [{"attributes": [{"attrKind": "Display", "cell": {"cellPaddingTopp": 1}}]}]})"),
              "in.json: styles[0].attributes[0].cell: unknown member \"cellPaddingTopp\"; the nearest known one is "
              "\"cellPaddingTop\"");
    EXPECT_EQ(error(R"({"styles": [], "style": []})"),
              "in.json: top level: unknown member \"style\"; the nearest known one is \"styles\"");
}

TEST(ToolJson, WrittenInPiecesAsOneDocument) {
    // import --json writes the document a style at a time; the pieces make
    // the same text as one dump of the whole, for no style as for several.
    EXPECT_EQ(stylesToJson({}), "{\n  \"styles\": []\n}\n");
    auto styles = importSheet(sampleSheet);
    // The ordered type keeps members in the order they were read. The plain json type sorts them
    // by name, and the dump below would then differ from the text.
    nlohmann::ordered_json whole = nlohmann::ordered_json::parse(stylesToJson(styles));
    EXPECT_EQ(whole.dump(2) + "\n", stylesToJson(styles));
    EXPECT_EQ(whole["styles"].size(), styles.size());
}

TEST(ToolHostBlock, HoldsTheRecordsInOrderAndNothingForAnEmptyTable) {
    auto styles = importSheet(sampleSheet);
    auto block = buildHostBlock(styles);
    std::uint16_t version;
    // Copied out byte by byte, since the block's data carries no promise of alignment for a wider
    // type.
    std::memcpy(&version, block.data(), 2);
    EXPECT_EQ(version, 1510);
    auto back = readHostBlock(block);
    ASSERT_EQ(back.size(), styles.size());
    for (std::size_t i = 0; i < back.size(); ++i) EXPECT_EQ(back[i].name, styles[i].name);
    EXPECT_EQ(exportStyles({}), "");

    // A table of 48 bytes holds no styles, whatever its count claims.
    orvo::host::StyleBlockBuilder claimed;
    // Two styles are added but the table size is forced to 48 bytes, so the count and the size
    // disagree and the size must win.
    claimed.add(u"a").add(u"b").tableSize(48);
    EXPECT_TRUE(readHostBlock(claimed.build()).empty());

    // A record of size 0 would have every later record start where it does.
    orvo::host::BlockLayout layout;
    auto zeroSized = orvo::host::StyleBlockBuilder().add(u"a").add(u"b").build(&layout);
    // records[0] is the offset of the first record from the start of the block, and its first four
    // bytes are the size. Clearing them leaves the rest of the block intact.
    std::memset(zeroSized.data() + layout.records[0], 0, sizeof(std::uint32_t));
    try {
        readHostBlock(zeroSized, "z.block");
        // Reached only when no exception came. Without it a reader that accepted the block would
        // let the test pass.
        ADD_FAILURE() << "a record of size 0 was read";
    } catch (const ToolError &e) {
        EXPECT_STREQ(e.what(), "z.block: style 1 has recordSize 0");
    }
}

TEST(ToolReadableDump, NamesFieldsWithTheirMeaning) {
    auto styles = importSheet(sampleSheet);
    // The number given to describeStyle counts from 1, so styles[1] is record 2. The whole list
    // goes along as the third argument.
    const std::string h1 = describeStyle(styles[1], 2, styles);
    EXPECT_NE(h1.find("record 2 \"h1\": paragraph style (styleKind 1)"), std::string::npos) << h1;
    // Font sizes are stored negative and in twentieths of a point: 24 x 20 = 480. The dump is
    // added to each check so that a failure shows the full text.
    EXPECT_NE(h1.find("  fontSize -480 (24pt)\n"), std::string::npos) << h1;
    EXPECT_NE(h1.find("  fontWeight 700 (bold)\n"), std::string::npos) << h1;
    EXPECT_NE(h1.find("  paragraphFlags 0x8030 (centred; page break before, widow control 2)\n"), std::string::npos) << h1;
    EXPECT_NE(h1.find("  PageBreakBefore Always\n"), std::string::npos) << h1;
    const std::string body = describeStyle(styles[0], 1, styles);
    EXPECT_NE(body.find("  textColor 0x222222 (#222222)\n"), std::string::npos) << body;
    EXPECT_NE(body.find("  lineSpacing 150 (150% of single spacing)\n"), std::string::npos) << body;
    const std::string pre = describeStyle(styles[5], 6, styles);
    EXPECT_NE(pre.find("  Width 50 percent\n"), std::string::npos) << pre;
    // An indent in em is kept relative to the font size and as a percentage, so 2em becomes 200.
    EXPECT_NE(pre.find("  TextIndentRelative 200 percent\n"), std::string::npos) << pre;
    EXPECT_NE(pre.find("  WhiteSpace Pre\n"), std::string::npos) << pre;
}

} // namespace
