// The rule level of the lowering, as a table of sheets in and sheets out
// (lowering_cases.txt): nesting, @media, @supports, @layer, !important,
// selectors, custom property scopes, the root font size, line heights and
// the reports of what was dropped. Every result is lowered again and must
// not change.
#include "lowering.h"

#include "support/case_file.h"

#include <gtest/gtest.h>

namespace orvo::test {
extern const char loweringCasesText[];
}

using namespace orvocss::lower;

namespace {

std::string dump(const LoweredSheet &sheet)
{
    std::string out = sheet.css;
    for (const auto &d : sheet.dropped)
        out += "! line " + std::to_string(d.line) + ": " + (d.item.empty() ? "" : d.item + ": ") + d.reason + "\n";
    return out;
}

} // namespace

TEST(SheetLowering, CaseTable)
{
    const auto cases = orvo::test::readCaseFile(orvo::test::loweringCasesText, "lowering_cases.txt");
    ASSERT_FALSE(cases.empty());
    for (const auto &c : cases) {
        const LoweredSheet once = lowerStyleSheet(c.css, LowerOptions{});
        EXPECT_EQ(dump(once), c.expected) << "case \"" << c.title << "\" (lowering_cases.txt line " << c.line << ")";
        const LoweredSheet twice = lowerStyleSheet(once.css, LowerOptions{});
        EXPECT_EQ(twice.css, once.css) << "lowering again changed case \"" << c.title << "\"";
    }
}
