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

} // namespace
} // namespace orvo::test
