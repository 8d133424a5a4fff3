// The property rows against the import: a property whose row names no import
// group and no records leaves the record as it is, whatever the style sets
// beside it (a mapper that read it unknown to its row would be skipped
// whenever its group's early test found nothing else).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import_run.h"
#include "model/property_rows.h"

namespace orvo {
namespace {

// Values that the row's test takes, one or more of each kind.
std::vector<std::string> takenValues(const PropertyRow &row)
{
    std::vector<std::string> values;
    const unsigned kinds = row.test.kinds;
    if (kinds & TakesKeyword)
        for (int v = 1; v <= valueCount; ++v)
            if (row.test.keywords.contains(static_cast<ValueId>(v)))
                values.emplace_back(valueNameOf(static_cast<ValueId>(v)));
    if (kinds & TakesLength)
        values.insert(values.end(), {"12pt", "2em", "50%", "0"});
    if (kinds & TakesColour)
        values.insert(values.end(), {"#123456", "red"});
    if (kinds & TakesDigits)
        values.emplace_back("3");
    if (kinds & (TakesText | TakesAnything))
        values.emplace_back("x");
    return values;
}

TEST(PropertyRows, APropertyTheImportDoesNotUseLeavesTheRecordAsItIs)
{
    // Beside nothing, and beside what makes each early-tested group run.
    const char *const besides[] = {"", "color: red; ", "width: 1pt; ", "display: table-cell; ",
                                   "list-style-type: disc; ", "border-top-width: 1pt; border-top-style: solid; "};
    for (const char *beside : besides) {
        std::string expected; // the record of the first unused property
        int unused = 0;
        for (int id = 1; id <= propertyCount; ++id) {
            const PropertyRow &row = propertyRow(static_cast<PropertyId>(id));
            if (row.import != ImportGroup::None || row.records != Records::None || row.test.kinds == 0)
                continue;
            ++unused;
            for (const std::string &value : takenValues(row)) {
                const std::string css = std::string("p { ") + beside + propertyNameOf(row.id) + ": " + value + " }";
                const std::string dump = test::importCss(css).dump;
                if (expected.empty())
                    expected = dump;
                EXPECT_EQ(dump, expected) << css;
            }
        }
        EXPECT_GT(unused, 20);
    }
}

} // namespace
} // namespace orvo
