// The box shorthands test each value once for all four sides it goes to:
// that holds only while the four single properties of each box take the
// same values.
#include <gtest/gtest.h>

#include <string>

#include "parser/shorthands.h"
#include "parser/value_tests.h"

namespace orvo::test {
namespace {

TEST(BoxSides, TheFourPropertiesOfABoxShareOneValueTest) {
    const char *const values[] = {"0",     "1px",   "-2.5em", "10%",  "12PX",   "auto",     "inherit", "thin",
                                  "THICK", "medium", "solid", "None", "double", "red",      "#fff",    "#abcdef",
                                  "rgb(1,2,3)", "invert", "transparent", "var(--x)", "1", "", "px", "5 px"};
    const struct {
        const char *name;
        const SideProperties &sides;
    } boxes[] = {{"margin", marginSides},
                 {"padding", paddingSides},
                 {"border-width", borderWidthSides},
                 {"border-style", borderStyleSides},
                 {"border-color", borderColorSides}};
    for (const auto &box : boxes)
        for (const char *value : values)
            for (const PropertyId side : box.sides)
                EXPECT_EQ(isValidValue(box.sides[0], value), isValidValue(side, value))
                    << box.name << " side " << static_cast<int>(side) << ": \"" << value << "\"";
}

} // namespace
} // namespace orvo::test
