// Runs every case of import_cases.txt: the CSS text must import to exactly
// the expected records, in a block whose header agrees with them.
#include <gtest/gtest.h>

#include "import_run.h"
#include "support/case_file.h"

namespace orvo::test {

extern const char importCasesText[]; // import_cases.txt, built in by CMake

namespace {

TEST(ImportCases, EachCaseGivesItsRecords)
{
    const std::vector<CssCase> cases = readCaseFile(importCasesText, "import_cases.txt");
    ASSERT_GT(cases.size(), 20u);
    for (const CssCase &c : cases) {
        SCOPED_TRACE("import_cases.txt:" + std::to_string(c.line) + ": " + c.title);
        const ImportResult result = importCss(c.css);
        EXPECT_EQ(c.expected, result.dump);
        if (result.code == 0) {
            EXPECT_EQ("", listHeaderProblems(result.list));
        }
    }
}

// Texts that real style sheets write in a form the filter's dialect spells
// otherwise give the records of the plain spelling, byte for byte.
TEST(ImportCases, OtherSpellingsGiveTheRecordsOfThePlainOne)
{
    const struct {
        const char *css;
        const char *plain;
    } cases[] = {
        // A bare zero is a length.
        {"p { margin: 0 }", "p { margin: 0pt }"},
        {"p { margin-top: 0.0; padding-left: -0; text-indent: 0 }",
         "p { margin-top: 0pt; padding-left: 0pt; text-indent: 0pt }"},
        {"p { margin: 0 auto 1em }", "p { margin: 0pt auto 1em }"},
        {"p { border: 0 solid red }", "p { border: 0pt solid red }"},
        {"p { display: table-cell; padding: 0; border-left: 0 }",
         "p { display: table-cell; padding: 0pt; border-left: 0pt }"},
        {"p { line-height: 0 }", "p { line-height: 0pt }"},
        // A trailing !important says nothing the filter uses.
        {"p { color: red !important }", "p { color: red }"},
        {"p { margin: 1pt 2pt !important }", "p { margin: 1pt 2pt }"},
        {"p { color: red ! IMPORTANT; font-weight: bold!important }", "p { color: red; font-weight: bold }"},
        {"p { font-family: Arial !important; font: italic 12pt Georgia !important }",
         "p { font-family: Arial; font: italic 12pt Georgia }"},
        {"p { margin: 0 !important }", "p { margin: 0pt }"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.css);
        const ImportResult result = importCss(c.css);
        const ImportResult plain = importCss(c.plain);
        ASSERT_EQ(0, result.code);
        ASSERT_EQ(0, plain.code);
        EXPECT_EQ(plain.dump, result.dump);
        EXPECT_TRUE(plain.bytes == result.bytes);
    }
}

} // namespace
} // namespace orvo::test
