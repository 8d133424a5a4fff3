// var(): substitution from the scope, fallbacks, invalid and cyclic custom
// properties, and the bounds that stop a value from exploding.
#include "value_lowering_support.h"

#include <gtest/gtest.h>

using namespace orvocss::lower;
using namespace orvocss::lower::test;

namespace {

const Definitions definitions = {
    {"--a", "1rem"},
    {"--b", "var(--a)"},
    {"--unresolved", "var(--missing)"},
    {"--cycle1", "var(--cycle2, 1px)"},
    {"--cycle2", "var(--cycle1)"},
    {"--self", "var(--self, 2px)"},
    {"--uses-cycle", "var(--cycle1, 7px)"},
    {"--rgb", "13, 110, 253"},
    {"--empty", ""},
    {"--invalid", "initial"},
    {"--width", "1px"},
    {"--style", "solid"},
    {"--colour", "rgba(0, 0, 0, .5)"},
    {"--h", "120"},
};

} // namespace

TEST(LowerCustomProperties, ReferencesAndFallbacks) {
    expectCases(
        {
            {"margin-top", "var(--a)", "margin-top: 16px"},
            {"margin-top", "var( --b )", "margin-top: 16px"},
            {"margin-top", "var(--missing, 3px)", "margin-top: 3px"},
            {"margin-top", "var(--missing, var(--a))", "margin-top: 16px"},
            {"margin-top", "calc(var(--a) * 2)", "margin-top: 32px"},
            // A property whose own reference fails is invalid: its fallback.
            {"margin-top", "var(--unresolved, 4px)", "margin-top: 4px"},
            {"margin-top", "var(--invalid, 1px)", "margin-top: 1px"},
            // Every property in a cycle is invalid, whatever fallbacks are
            // inside the cycle; a reference from outside takes its own.
            {"margin-top", "var(--cycle1, 5px)", "margin-top: 5px"},
            {"margin-top", "var(--cycle2, 6px)", "margin-top: 6px"},
            {"margin-top", "var(--uses-cycle)", "margin-top: 7px"},
            {"color", "rgba(var(--rgb), .5)", "color: #86b7fe"},
            {"color", "hsl(var(--h) 100% 50%)", "color: #00ff00"},
            // Substituted values inside functions and blocks inside functions.
            {"color", "hsl(calc(var(--h) * 2) 100% 50%)", "color: #0000ff"},
            {"margin-top", "calc((var(--a) + var(--width)) * 2)", "margin-top: 34px"},
            {"margin-top", "max(var(--missing, calc(var(--a) / 2)), 1px)", "margin-top: 8px"},
            {"border", "var(--width) var(--style) var(--colour)", "border: 1px solid #808080"},
            {"margin-top", "var(--empty) 2px", "margin-top: 2px"},
            {"MARGIN-TOP", "VAR(--a)", "margin-top: 16px"},
        },
        definitions.scope());
}

TEST(LowerCustomProperties, UnresolvableReferencesDropTheDeclaration) {
    expectCases(
        {
            {"margin-top", "var(--missing)", "drop: var(--missing) is not defined and has no fallback"},
            {"margin-top", "var(--unresolved)", "drop: var(--unresolved) holds a reference that cannot be resolved"},
            {"margin-top", "var(--cycle1)", "drop: part of a cycle"},
            {"margin-top", "var(--self)", "drop: var(--self) is part of a cycle"},
            {"margin-top", "var(--invalid)", "drop: var(--invalid)"},
            {"margin-top", "var(--empty)", "drop: an empty value"},
            {"margin-top", "var(a)", "drop: a var() without a custom property name"},
            {"margin-top", "var(--a 1px)", "drop: with something after the name"},
            {"margin-top", "var(--a) 1px", "drop: margin-top takes one value"},
            // A reason quotes a substituted block as it stands after substitution.
            {"border", "[var(--width) var(--style)] solid", "drop: \"[1px solid]\" is no width, style or colour"},
            {"--a", "1px", "drop: a custom property definition"},
        },
        definitions.scope());
    // No scope function at all: nothing is defined.
    expectCases({{"margin-top", "var(--a, 2px)", "margin-top: 2px"},
                 {"margin-top", "var(--a)", "drop: not defined"}});
}

TEST(LowerCustomProperties, ExpansionIsBounded) {
    // Each level doubles the value: 2^20 references, stopped long before.
    Definitions doubling;
    doubling.define("--x0", "1px");
    for (int i = 1; i <= 20; ++i) {
        const std::string previous = "var(--x" + std::to_string(i - 1) + ")";
        doubling.define("--x" + std::to_string(i), previous + " " + previous);
    }
    expectCases({{"margin", "var(--x20)", "drop: more than 1000 var() substitutions"}}, doubling.scope());

    // Few references, but a long value: the size bound.
    Definitions wide;
    wide.define("--long", "\"" + std::string(20000, 'a') + "\"");
    wide.define("--four", "var(--long) var(--long) var(--long) var(--long)");
    expectCases({{"quotes", "var(--four)", "drop: more than 64 KB"}}, wide.scope());
}

TEST(LowerCustomProperties, AResultKeptFromOneDeclarationToTheNextForgetsWhatWasRebuilt) {
    // A kept result reuses the room of the functions that substitution
    // rebuilt: nothing of one value may show in the next. Nine nested
    // calc()s are more than the few rebuilt values that are looked at one
    // by one.
    std::string nine = "var(--a)";
    for (int i = 0; i < 9; ++i)
        nine = "calc(" + nine + " + 1px)";
    const Case cases[] = {
        {"color", "hsl(var(--h) 100% 50%)", "color: #00ff00"},
        {"margin-top", nine.c_str(), "margin-top: 25px"},
        {"margin-top", "calc(var(--missing) * 2)", "drop: var(--missing) is not defined"},
        {"color", "rgba(var(--rgb), .5)", "color: #86b7fe"},
        {"margin-top", "calc(var(--a) * 2)", "margin-top: 32px"},
        {"border", "[var(--width)] solid", "drop: \"[1px]\" is no width"},
    };
    const ValueScope scope = definitions.scope();
    ValueResult kept;
    for (int round = 0; round < 2; ++round)
        for (const Case &c : cases) {
            lowerDeclaration(c.property, parseComponentValues(c.value), scope, LowerOptions{}, kept);
            std::string text;
            for (const LoweredDeclaration &d : kept.declarations)
                text.append(text.empty() ? "" : "; ").append(d.property).append(": ").append(d.value);
            if (kept.declarations.empty())
                text = "drop: " + kept.dropReason;
            const std::string_view expected = c.expected;
            if (expected.starts_with("drop: "))
                EXPECT_NE(text.find(expected.substr(6)), std::string::npos) << c.value << " gave " << text;
            else
                EXPECT_EQ(text, expected) << c.value;
        }
}
