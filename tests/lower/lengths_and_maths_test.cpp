// Units and maths: lengths in today's units to the filter's, calc() and its
// relatives folded, compact numbers, and the values that cannot be lowered.
#include "lengths_and_maths.h"
#include "number_format.h"
#include "value_lowering_support.h"

#include <gtest/gtest.h>

using namespace orvocss::lower;
using namespace orvocss::lower::test;

// At most four decimals are written: 1/3 gives 0.3333 and 2.50005 goes up to 2.5001. The binary
// noise of 0.1 + 0.2 goes the same way. A value that rounds to zero loses its sign too, so
// -0.00004 and -0.0 both give "0", not "-0".
TEST(NumberFormat, PlainDecimalWithoutExponentOrTrailingZeros) {
    const std::pair<double, const char *> cases[] = {
        {0, "0"},          {-0.0, "0"},     {1, "1"},         {-1.5, "-1.5"},
        {0.1 + 0.2, "0.3"}, {1e6, "1000000"}, {1.0 / 3, "0.3333"}, {0.00004, "0"},
        {-0.00004, "0"},   {2.50005, "2.5001"}, {1e7, "10000000"},
    };
    for (const auto &[value, expected] : cases) {
        std::string out;
        appendNumber(out, value);
        EXPECT_EQ(out, expected) << value;
    }
}

// No scope or options are given, so the defaults hold: 16px to the rem and a viewport of 1280x800.
// 2.5vw is 0.025 * 1280 = 32px, and 50vmin is half the shorter side, 400px. A result that comes to
// zero is expected as 0px whatever it was written in: 0% and the unitless line height 1e-9 both
// end there.
TEST(LowerLengths, UnitsBecomeTheFilters) {
    expectCases({
        {"margin-top", "1rem", "margin-top: 16px"},
        {"margin-top", "-.5REM", "margin-top: -8px"},
        {"padding-left", "2.5vw", "padding-left: 32px"},
        {"height", "10vh", "height: 80px"},
        {"height", "10dvh", "height: 80px"},
        {"width", "50vmin", "width: 400px"},
        {"width", "10vmax", "width: 128px"},
        {"width", "4Q", "width: 3.7795px"},
        {"text-indent", "2ex", "text-indent: 1em"},
        // Units the filter reads keep their unit; the number is rewritten.
        {"margin-top", "12pt", "margin-top: 12pt"},
        {"margin-top", "1.50PX", "margin-top: 1.5px"},
        {"margin-top", "+5px", "margin-top: 5px"},
        {"margin-top", ".5em", "margin-top: 0.5em"},
        {"margin-top", "1e3px", "margin-top: 1000px"},
        {"width", "50%", "width: 50%"},
        {"width", "0%", "width: 0px"},
        {"line-height", "1e-9", "line-height: 0px"},
        // A bare zero is a length; a unitless line height a percentage.
        {"margin-top", "0", "margin-top: 0px"},
        {"line-height", "1.5", "line-height: 150%"},
        {"line-height", "0", "line-height: 0px"},
        {"line-height", "normal", "line-height: normal"},
        {"line-height", "1.25rem", "line-height: 20px"},
        {"font-size", "small", "font-size: 13px"},
        {"font-size", "larger", "font-size: 1.2em"},
        {"border-top-width", "thin", "border-top-width: thin"},
        {"height", "auto", "height: auto"},
    });
}

TEST(LowerLengths, EveryUnitIsFoundInAnyCase) {
    // One of each unit, at 16px to the rem and a viewport of 1280x800.
    enum Part { Px, Em, Deg };
    const struct {
        // A "1" is put before the unit, so the expected value is the unit's factor itself: 1in is
        // 96px, 1vmin is a hundredth of 800, 1grad is 0.9 degrees.
        const char *unit;
        // Selects the member of Quantity that is compared: px, em, or number for an angle, which
        // is held in degrees.
        Part part;
        double value;
    } units[] = {
        {"px", Px, 1},      {"REM", Px, 16},     {"em", Em, 1},       {"pt", Px, 96.0 / 72},
        {"pc", Px, 16},     {"In", Px, 96},      {"cm", Px, 96 / 2.54}, {"mm", Px, 96 / 25.4},
        {"q", Px, 96 / 101.6}, {"ex", Em, 0.5},  {"CH", Em, 0.5},     {"rex", Px, 8},
        {"rch", Px, 8},     {"vw", Px, 12.8},    {"svw", Px, 12.8},   {"lvw", Px, 12.8},
        {"dvw", Px, 12.8},  {"vi", Px, 12.8},    {"svi", Px, 12.8},   {"lvi", Px, 12.8},
        {"dvi", Px, 12.8},  {"vh", Px, 8},       {"svh", Px, 8},      {"lvh", Px, 8},
        {"dvh", Px, 8},     {"vb", Px, 8},       {"svb", Px, 8},      {"lvb", Px, 8},
        {"dvb", Px, 8},     {"vmin", Px, 8},     {"svmin", Px, 8},    {"lvmin", Px, 8},
        {"dvmin", Px, 8},   {"VMAX", Px, 12.8},  {"svmax", Px, 12.8}, {"lvmax", Px, 12.8},
        {"dvmax", Px, 12.8}, {"deg", Deg, 1},    {"grad", Deg, 0.9},  {"rad", Deg, 180 / 3.14159265358979323846},
        {"turn", Deg, 360},
    };
    for (const auto &u : units) {
        const std::string text = std::string("1") + u.unit; // the tokens are views of it
        const ComponentValues value = parseComponentValues(text);
        // Number and unit must read as one token, also for "1em" and "1ex", where the e starts no
        // exponent. The check also guards the value[0] below.
        ASSERT_EQ(value.size(), 1u) << u.unit;
        Quantity q;
        ASSERT_TRUE(quantityOfToken(value[0].token, LengthContext{}, q)) << u.unit;
        const double got = u.part == Px ? q.px : u.part == Em ? q.em : q.number;
        // Compares within a few units in the last place, since factors such as 96 / 2.54 are not
        // exact in binary and may be computed in another order.
        EXPECT_DOUBLE_EQ(got, u.value) << u.unit;
        EXPECT_EQ(q.kind, u.part == Deg ? Quantity::Kind::Angle : Quantity::Kind::Length) << u.unit;
    }
    // Near misses: a known unit with something after it, the start of one, and a text longer than
    // any unit in the table. A lookup that compared only part of the text would take some of
    // these.
    for (const char *text : {"1pxx", "1p", "1vminx", "1deg2", "1x", "1remremrem"}) {
        Quantity q;
        EXPECT_FALSE(quantityOfToken(parseComponentValues(text)[0].token, LengthContext{}, q)) << text;
    }
}

TEST(LowerLengths, RootFontSizeAndViewportComeFromScopeAndOptions) {
    ValueScope scope;
    scope.rootFontSize = 20;
    LowerOptions options;
    options.viewportWidth = 400;
    // The height is the longer side here, unlike in the defaults, so 10vmax must follow it: 100px,
    // where the width would give 40px.
    options.viewportHeight = 1000;
    expectCases({{"margin-top", "1.5rem", "margin-top: 30px"},
                 {"width", "10vw", "width: 40px"},
                 {"width", "10vmax", "width: 100px"}},
                scope, options);
}

// The same text can be good for one property and not for another: height takes auto, width does
// not; a bare 1.5 is a line height, but a bare 5 is no margin. A negative padding written directly
// is dropped, while one that calc() gives is clamped to zero.
TEST(LowerLengths, ValuesTheFilterCannotTakeAreDropped) {
    expectCases({
        {"width", "auto", "drop: \"auto\" is no length"},
        {"margin-top", "auto", "drop: \"auto\" is no length"},
        {"max-width", "none", "drop: \"none\" is no length"},
        {"padding-top", "-1px", "drop: a negative length"},
        {"margin-top", "5", "drop: a number without a unit"},
        {"line-height", "-2", "drop: a negative line height"},
        {"width", "1e30px", "drop: too large"},
        {"width", "10s", "drop: the unit \"s\" is no length"},
        {"width", "3lh", "drop: the unit \"lh\" is no length"},
        {"margin-top", "1px 2px", "drop: margin-top takes one value"},
        {"width", "fit-content(10px)", "drop: fit-content() is not a length"},
    });
}

TEST(LowerMaths, FoldsWhenEveryTermConverts) {
    expectCases({
        {"width", "calc(100px + 2rem)", "width: 132px"},
        {"width", "calc(2 * 3px)", "width: 6px"},
        {"width", "calc(10px / 4)", "width: 2.5px"},
        {"width", "calc((1px + 2px) * 3)", "width: 9px"},
        {"width", "calc(1px + calc(2px * 2))", "width: 5px"},
        {"width", "calc(100% - 0px)", "width: 100%"},
        {"width", "calc(1em * 2)", "width: 2em"},
        {"width", "calc(1em - 1em + 2px)", "width: 2px"},
        {"width", "calc(pi * 1px)", "width: 3.1416px"},
        {"width", "min(10px, 2rem)", "width: 10px"},
        {"width", "max(1vw, 20px)", "width: 20px"},
        {"width", "min(0px, 5%)", "width: 0px"},
        {"width", "clamp(1rem, 2.5vw, 2rem)", "width: 32px"},
        {"width", "-webkit-calc(1px + 1px)", "width: 2px"},
        // Bootstrap's responsive heading size at a 1280px viewport.
        {"font-size", "calc(1.325rem + .9vw)", "font-size: 32.72px"},
        {"line-height", "calc(1 + .5)", "line-height: 150%"},
        {"margin-top", "calc(5px - 10px)", "margin-top: -5px"},
        {"margin-top", "calc(1px - (2px))", "margin-top: -1px"},
        // A negative result where lengths cannot be negative is clamped.
        {"padding-top", "calc(5px - 10px)", "padding-top: 0px"},
        {"z-index", "calc(2 * 5)", "z-index: 10"},
    });
}

// White space decides how a sign is read. In "1px+2px" and "1px -2px" the sign belongs to the
// second number, which leaves two terms with no operator; before a bracket the minus stands alone,
// so the reason differs. A divisor is folded before it is tested, so (2 - 2) counts as zero. 1e300
// * 1e300 overflows a double.
TEST(LowerMaths, WhatDoesNotFoldIsDroppedWithTheReason) {
    expectCases({
        {"width", "calc(50% - 10px)", "drop: adds px, em and %"},
        {"width", "calc(1em + 1px)", "drop: adds px, em and %"},
        {"width", "min(10%, 5px)", "drop: depends on the element"},
        {"width", "calc(1px / 0)", "drop: a division by zero"},
        {"width", "calc(1px / (2 - 2))", "drop: a division by zero"},
        {"width", "calc(1px+2px)", "drop: a maths term without an operator"},
        {"width", "calc(1px -2px)", "drop: a maths term without an operator"},
        {"width", "calc(1px -(2px))", "drop: need white space on both sides"},
        {"width", "calc(1px * 2px)", "drop: a product of two dimensions"},
        {"width", "calc(2 / 1px)", "drop: a division by a dimension"},
        {"width", "calc(1px + 2)", "drop: a sum of a number and a dimension"},
        {"width", "calc()", "drop: empty maths expression"},
        {"width", "calc(1px +)", "drop: an operator without a term"},
        {"width", "calc(1px, 2px)", "drop: calc() takes one expression"},
        {"width", "clamp(1px, 2px)", "drop: clamp() takes three arguments"},
        {"width", "calc(1e300px * 1e300)", "drop: too large"},
        {"width", "calc(1px * foo)", "drop: \"foo\" in maths"},
        {"width", "calc(round(1.5px))", "drop: round() is not folded"},
        {"width", "calc(3s)", "drop: the unit \"s\" does not convert"},
        {"width", "calc(2 * 3)", "drop: maths that gives no length"},
    });
}

// The value is just 1px inside forty calc()s, so only the depth can cause the drop. Nine nested
// calc()s still fold in the custom property tests.
TEST(LowerMaths, DeepNestingEndsWithAReason) {
    std::string value;
    for (int i = 0; i < 40; ++i)
        value += "calc(";
    value += "1px";
    for (int i = 0; i < 40; ++i)
        value += ")";
    // The pointer is taken once the string is complete, as appending to it could move its buffer.
    expectCases({{"width", value.c_str(), "drop: nested too deeply"}});
}
