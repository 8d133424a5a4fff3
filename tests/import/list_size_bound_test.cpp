// The bound of a list's size reckoned before the import: never below the
// list the import makes, and exact where every declaration gives a record.
#include <gtest/gtest.h>

#include <string>

#include "import/list_size_bound.h"
#include "import_run.h"
#include "model/stylesheet.h"
#include "parser/parser.h"
#include "support/case_file.h"

namespace orvo::test {
extern const char importCasesText[]; // import_cases.txt, built in by CMake
}

namespace {

using namespace orvo;

std::uint64_t boundOf(const std::string &css)
{
    Stylesheet sheet;
    parseStyleSheet(css, sheet);
    return listSizeBound(sheet);
}

std::uint64_t listSizeOf(const std::string &css)
{
    const test::ImportResult result = test::importCss(css);
    EXPECT_EQ(result.code, 0) << css;
    return result.list.header.usedSize;
}

// Every attribute record that a name without "display" can have, once.
const std::string everyRecord = "p { margin-left: 1pt; margin-top: 2pt; margin-right: 3pt; margin-bottom: 4pt;"
                                " width: 5pt; height: 6pt; position: relative; top: 1pt; right: 2pt;"
                                " bottom: 3pt; left: 4pt; float: left; white-space: pre; text-indent: 2em;"
                                " font-size: 50%; page-break-before: always; page-break-after: always }";

TEST(ListSizeBound, IsExactWhenEveryDeclarationGivesItsRecord)
{
    EXPECT_EQ(boundOf(everyRecord), listSizeOf(everyRecord));
    EXPECT_EQ(boundOf("a, bb { color: red }"), listSizeOf("a, bb { color: red }"));
    // A text met again adds no record, and a property declared again for
    // the same name still gives one record.
    for (const char *css : {"p { width: 1pt } p { width: 2pt } p { height: 1pt }", "a, a { top: 1pt } a { top: 2pt }",
                            "td { display: table-cell } td { padding-top: 1pt } td { display: table }"})
        EXPECT_EQ(boundOf(css), listSizeOf(css)) << css;
}

TEST(ListSizeBound, IsNeverBelowTheList)
{
    const std::string longName(40000, 'n'); // a name too long for nameSize gives no record
    const char *const sheets[] = {
        "td { display: table-cell; margin: 1pt; width: 1in; vertical-align: middle }",
        "td { border-top-style: solid; margin-left: 1pt; margin-top: 2pt; padding: 3pt }",
        "div { display: table } div { margin: 1pt 2pt } div { top: 1pt } div { float: right }",
        "li { display: list-item; list-style: square; margin-left: 2em }",
        "span { display: inline; font-size: 2em; white-space: nowrap }",
        "x { display: none; margin: 1pt } y { display: run-in } z { }",
        "p { margin: auto; width: auto; height: auto; top: -1pt; font-size: 12pt; text-indent: 1cm }",
        "p, p, p { margin-left: 1pt } p { margin-left: 2pt; margin-left: 3pt }",
    };
    for (const char *css : sheets)
        EXPECT_GE(boundOf(css), listSizeOf(css)) << css;
    EXPECT_GE(boundOf(everyRecord + " td, th { display: table-row; padding-top: 1pt }"),
              listSizeOf(everyRecord + " td, th { display: table-row; padding-top: 1pt }"));
    const std::string withLongName = "p { color: red } " + longName + " { margin-left: 1pt }";
    EXPECT_GE(boundOf(withLongName), listSizeOf(withLongName));
}

TEST(ListSizeBound, IsNeverBelowTheListOfAnImportCase)
{
    for (const test::CssCase &c : test::readCaseFile(test::importCasesText, "import_cases.txt")) {
        const test::ImportResult result = test::importCss(c.css);
        if (result.code == 0) {
            EXPECT_GE(boundOf(c.css), result.list.header.usedSize) << "import_cases.txt:" << c.line << ": " << c.title;
        }
    }
}

// A bound that reads values: each "display" keyword, font sizes and margin
// sides in every kind of unit, alone and next to what makes a style a table
// cell, must still reach the list; where the value gives no record, nothing
// is counted for it.
TEST(ListSizeBound, CountsWhatValuesCanGive)
{
    const char *const displays[] = {"inline", "block", "list-item", "table", "inline-table", "table-row",
                                    "table-cell", "run-in", "table-row-group", "table-header-group",
                                    "table-footer-group", "table-column-group", "table-column", "table-caption",
                                    "none", "flex", "inline-block", "BLOCK", "Table-Cell", "''"};
    const char *const lengths[] = {"1em", "2EM", "50%", "1rem", "12pt", "3PX", "1cm", "2mm", "1pc", "1in",
                                   "0",   "0em", "auto", "-1em", "calc(1px + 2em)", "1e", "%", "m"};
    for (const char *display : displays) {
        for (const char *extra : {"", "; padding-top: 1pt", "; margin: 1pt 2pt", "; margin-left: 1em"}) {
            const std::string css = std::string("p { display: ") + display + extra + " }";
            EXPECT_GE(boundOf(css), listSizeOf(css)) << css;
        }
        const std::string twoRules = std::string("p { display: block } p { display: ") + display + " }";
        EXPECT_GE(boundOf(twoRules), listSizeOf(twoRules)) << twoRules;
    }
    for (const char *length : lengths) {
        for (const char *declared : {"font-size: ", "margin-left: ", "margin-top: 1pt; margin-bottom: ",
                                     "display: table-cell; margin-right: "}) {
            const std::string css = std::string("p { ") + declared + length + " }";
            EXPECT_GE(boundOf(css), listSizeOf(css)) << css;
        }
        const std::string font = std::string("p { font: italic ") + length + " serif }";
        EXPECT_GE(boundOf(font), listSizeOf(font)) << font;
    }
    // Values that give no record add nothing to the name's header.
    for (const char *css : {"p { display: block }", "p { display: flex; font-size: 12pt }",
                            "p { margin-left: 2em; font-size: 1rem } q { font-size: 10px }",
                            "p { display: none; margin-top: 5 }"})
        EXPECT_EQ(boundOf(css), listSizeOf(css)) << css;
}

} // namespace
