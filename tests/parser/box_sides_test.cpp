// The box shorthands test each value once for all four sides it goes to:
// that holds only while the four single properties of each box take the
// same values.
#include <gtest/gtest.h>

#include <string>

#include "model/property_rows.h"
#include "parser/value_tests.h"

namespace orvo::test {
namespace {

TEST(BoxSides, TheFourPropertiesOfABoxShareOneValueTest) {
    const char *const values[] = {"0",     "1px",   "-2.5em", "10%",  "12PX",   "auto",     "inherit", "thin",
                                  "THICK", "medium", "solid", "None", "double", "red",      "#fff",    "#abcdef",
                                  "rgb(1,2,3)", "invert", "transparent", "var(--x)", "1", "", "px", "5 px"};
    int boxes = 0;
    for (int id = 1; id <= propertyCount; ++id) {
        const PropertyRow &box = propertyRow(static_cast<PropertyId>(id));
        if (box.route != Route::BoxSides)
            continue;
        ++boxes;
        for (const char *value : values)
            for (const PropertyId side : box.parts)
                EXPECT_EQ(isValidValue(box.parts[0], value), isValidValue(side, value))
                    << propertyNameOf(box.id) << " side " << static_cast<int>(side) << ": \"" << value << "\"";
    }
    EXPECT_EQ(boxes, 5); // margin, padding, border-width, -style, -color
}

} // namespace
} // namespace orvo::test
