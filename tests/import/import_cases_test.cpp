// Runs every case of import_cases.txt: the CSS text must import to exactly
// the expected records, in a block whose header agrees with them.
#include <gtest/gtest.h>

#include "import_cases.h"
#include "import_run.h"

namespace orvo::test {
namespace {

TEST(ImportCases, EachCaseGivesItsRecords)
{
    const std::vector<ImportCase> cases = loadImportCases();
    ASSERT_GT(cases.size(), 20u);
    for (const ImportCase &c : cases) {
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
