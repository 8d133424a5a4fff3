// Colours: the CSS Color 4 forms the filter cannot read become "#rrggbb"
// (alpha over white), the ones it reads stay; the parse itself is checked
// against the shared css-parsing-tests colour suites.
#include "colours.h"
#include "value_lowering_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include "tables/colours.h"

using namespace orvocss::lower;
using namespace orvocss::lower::test;
using nlohmann::json;

// Alpha is mixed with white per channel, then rounded: for rgba(13, 110, 253, 0.25) red is 13 *
// 0.25 + 255 * 0.75 = 194.5, which gives c3. A hex alpha of 80 is 128/255, slightly over a half,
// so #FF000080 ends in 7f where "/ 50%" ends in 80.
TEST(LowerColours, FormsTheFilterCannotReadBecomeHex) {
    // Each row holds the property, the value as written and the declaration expected, or "drop:"
    // with the reason. System colours are renamed to the filter's own keyword and not resolved to
    // hex, as CanvasText and GrayText show.
    expectCases({
        {"color", "rgb(0 0 0 / 50%)", "color: #808080"},
        {"color", "rgba(0,0,0,.125)", "color: #dfdfdf"},
        {"color", "rgba(13, 110, 253, 0.25)", "color: #c3dbff"},
        {"color", "rgb(255, 0, 0)", "color: #ff0000"},
        {"color", "rgb(100%, 50%, 0%)", "color: #ff8000"},
        {"color", "rgb(300, -5, 0)", "color: #ff0000"},
        {"color", "rgb(none 255 0)", "color: #00ff00"},
        {"color", "RGB(calc(255 * .5) 0 0)", "color: #800000"},
        {"color", "hsl(120, 100%, 50%)", "color: #00ff00"},
        {"color", "hsl(240deg 100% 50% / .5)", "color: #8080ff"},
        {"color", "hsla(0.5turn, 100%, 25%, 1)", "color: #008080"},
        {"color", "hsl(-120 100 50)", "color: #0000ff"},
        // Hues wrap at 360 degrees.
        {"color", "hsl(360 100% 50%)", "color: #ff0000"},
        {"color", "hsl(719deg 100% 50%)", "color: #ff0004"},
        {"color", "hsl(-1 100% 50%)", "color: #ff0004"},
        {"color", "hsl(200 50% calc(96% + -5%))", "color: #ddecf4"},
        {"color", "hwb(0 0% 0%)", "color: #ff0000"},
        {"color", "hwb(0 60% 60%)", "color: #808080"},
        {"color", "lab(50% 0 0)", "color: #777777"},
        {"color", "lab(54.29 80.8 69.89)", "color: #ff0000"},
        {"color", "lch(54.29 106.84 40.85 / 50%)", "color: #ff8080"},
        {"color", "oklab(100% 0 0)", "color: #ffffff"},
        {"color", "oklch(62.8% 0.2577 29.23)", "color: #ff0000"},
        // Outside sRGB: each channel clipped.
        {"color", "oklch(0.7 0.5 150)", "color: #00df00"},
        {"color", "#FF000080", "color: #ff7f7f"},
        {"color", "#0008", "color: #777777"},
        {"color", "rebeccapurple", "color: #663399"},
        {"color", "transparent", "color: #ffffff"},
        // The filter's table gives these two other values than CSS does.
        {"color", "mediumpurple", "color: #9370db"},
        {"color", "PaleVioletRed", "color: #db7093"},
        // What the filter reads is kept as written.
        {"color", "#F00", "color: #F00"},
        {"color", "#123abc", "color: #123abc"},
        {"color", "Red", "color: Red"},
        {"color", "windowtext", "color: windowtext"},
        {"color", "CanvasText", "color: windowtext"},
        {"color", "GrayText", "color: greytext"},
        {"outline-color", "invert", "outline-color: invert"},
        {"background-color", "hsl(0 0% 0% / 0)", "background-color: #ffffff"},
        {"border-color", "red rgba(0,0,0,.5)", "border-color: red #808080"},
        {"text-decoration-color", "rgb(0 0 255)", "text-decoration-color: #0000ff"},
    });
}

// A currentcolor can only be replaced when the scope carries the element's colour; without it the
// declaration is dropped, not guessed.
TEST(LowerColours, CurrentColourNeedsTheElementsColour) {
    expectCases({
        {"color", "currentcolor", "drop: currentcolor where the colour is not known"},
        {"border-top-color", "currentColor", "drop: currentcolor"},
        // In the border shorthand it is the initial value anyway: left out.
        {"border", "1px solid currentcolor", "border: 1px solid"},
    });
    // With the colour in the scope, the same border-top-color that was dropped above takes that
    // text as its value.
    ValueScope known;
    known.currentColour = "#123456";
    expectCases({{"border-top-color", "currentcolor", "border-top-color: #123456"}}, known);
}

// The rows pin down where the syntaxes must not mix: the comma form takes neither "none" nor a
// slash before alpha, the space form takes alpha only after a slash, and hwb() and lab() have no
// comma form. The last two rows are valid CSS, yet dropped with reasons of their own.
TEST(LowerColours, WhatIsNoColourIsDropped) {
    expectCases({
        {"color", "rgb(1, 2)", "drop: not a colour"},
        {"color", "rgb(10%, 20, 30)", "drop: not a colour"},
        {"color", "rgb(0 0 0 0)", "drop: not a colour"},
        {"color", "rgb(0, 0, 0 / 1)", "drop: not a colour"},
        {"color", "rgb(0 0 0 /)", "drop: not a colour"},
        {"color", "rgb(none, 0, 0)", "drop: not a colour"},
        {"color", "hsl(0, 100, 50)", "drop: not a colour"},
        {"color", "hwb(0, 0%, 0%)", "drop: not a colour"},
        {"color", "lab(50, 0, 0)", "drop: not a colour"},
        {"color", "oklch(0.5 0.1 10%)", "drop: not a colour"},
        {"color", "#12345", "drop: not a colour"},
        {"color", "#ggg", "drop: not a colour"},
        {"color", "color-mix(in srgb, red, blue)", "drop: not a colour"},
        {"color", "bluish", "drop: not a colour"},
        {"color", "linktext", "drop: a system colour that the filter has no name for"},
        {"color", "inherit", "drop: the keyword \"inherit\""},
    });
}

TEST(LowerColours, NamesTheFilterKnowsHaveTheFiltersValue) {
    // Every colour keyword both tables know gives the same colour, except the
    // two where the filter's table differs from CSS.
    int compared = 0;
    for (const char *name : {"aliceblue", "black", "darkslategrey", "lightgoldenrodyellow", "yellowgreen",
                             "mediumpurple", "palevioletred", "rebeccapurple"}) {
        // A name is parsed to a single component value, so v[0] is the whole input.
        const ComponentValues v = parseComponentValues(name);
        const ParsedColour parsed = parseColour(v[0], {});
        // The assertion ends the test at the first name that fails to parse, since the channels
        // used below mean nothing for another kind.
        ASSERT_EQ(parsed.kind, ParsedColour::Kind::Rgba) << name;
        // The result is null for a name the filter's table lacks; among these names only
        // rebeccapurple may be missing.
        const char *filters = orvo::findNamedColour(name);
        const std::string ours = hexOverWhite(parsed.rgba);
        if (std::string_view(name) == "mediumpurple" || std::string_view(name) == "palevioletred")
            EXPECT_NE(ours, filters) << name;
        else if (filters) {
            EXPECT_EQ(ours, filters) << name;
            ++compared;
        } else
            EXPECT_EQ(std::string_view(name), "rebeccapurple");
    }
    // Eight names less the two that differ and the one the filter lacks leave five. If the
    // filter's table gained rebeccapurple with the CSS value, the loop would pass and only this
    // count would fail.
    EXPECT_EQ(compared, 5);
}

namespace {

// Reads one suite file into out. False means that no suite directory is set or the file does not
// open, and out is then untouched. A file that opens but holds malformed JSON makes json::parse
// throw, so a damaged suite fails the test instead of skipping it.
bool loadSuite(const std::string &file, json &out) {
    if (std::string(ORVOCSS_CSS_PARSING_TESTS).empty())
        return false;
    std::ifstream in(std::string(ORVOCSS_CSS_PARSING_TESTS) + "/" + file, std::ios::binary);
    if (!in)
        return false;
    std::stringstream text;
    text << in.rdbuf();
    out = json::parse(text.str());
    return true;
}

// Inputs where CSS Color 4 differs from the suite's CSS Color 3: the suite
// expects null, a current browser reads a colour.
const std::set<std::string> readByColour4 = {
    // rgb() and hsl() take an alpha; rgba() and hsla() are their aliases
    // and take three values; an alpha may be a percentage.
    "rgb(0, 0, 0, 0)", "rgb(0%, 0%, 0%, 0%)", "rgb(0%, 0%, 0%, 0)", "rgba(255, 255, 255, 0%)",
    "rgba(0, 0, 0)", "rgba(0%, 0%, 0%)", "rgba(0%, 0%, 0%, 0%)", "hsl(0, 0%, 0%, 0%)",
    "hsla(0, 0%, 0%, 50%)",
    // A hue may have an angle unit.
    "hsl(30deg, 100%, 100%)", "hsla(30deg, 100%, 100%, 1)",
};

// Checks every input of one suite file against parseColour. channelScale is what the file counts
// as a full red, green or blue channel; expected values are divided by it to reach the 0 to 1
// range of the parsed colour. The function must return void, because the skip and ASSERT macros
// used here leave it with a plain return.
void runColourSuite(const std::string &file, double channelScale) {
    json suite;
    if (!loadSuite(file, suite))
        GTEST_SKIP() << "conformance suite not found: " << file;
    int checked = 0, differing = 0;
    // The suite is one flat array in which an input is followed by its expected result, hence the
    // step of two. Testing i + 1 also covers an empty array and a last input without a partner.
    for (std::size_t i = 0; i + 1 < suite.size(); i += 2) {
        const std::string input = suite[i].get<std::string>();
        const json &expected = suite[i + 1];
        SCOPED_TRACE(file + ": " + input);
        const ComponentValues values = parseComponentValues(input);
        // A colour must be the only component value apart from whitespace. For "red blue" the
        // second word finds only already set, which clears single for good; empty input leaves
        // only null.
        const ComponentValue *only = nullptr;
        bool single = true;
        for (const ComponentValue &v : values) {
            if (v.kind == ComponentValue::Kind::Token && v.token.type == TokenType::Whitespace)
                continue;
            single = single && !only;
            only = &v;
        }
        // With no value or several, parseColour is not called and a default ParsedColour stands
        // for the result.
        const ParsedColour parsed = only && single ? parseColour(*only, {}) : ParsedColour{};
        ++checked;
        if (expected.is_null()) {
            // For these inputs only the kind is checked, as the suite's null offers no channels to
            // compare.
            if (readByColour4.count(input)) {
                EXPECT_EQ(parsed.kind, ParsedColour::Kind::Rgba);
                ++differing;
                continue;
            }
            EXPECT_EQ(parsed.kind, ParsedColour::Kind::None);
        } else if (expected.is_string()) {
            // A string is taken to mean currentcolor whatever it says; resolved colours come as
            // arrays of four numbers.
            EXPECT_EQ(parsed.kind, ParsedColour::Kind::CurrentColour);
        } else {
            // A failure here leaves the whole function, so the inputs after it in the file are not
            // checked in that run.
            ASSERT_EQ(parsed.kind, ParsedColour::Kind::Rgba);
            const double channels[4] = {parsed.rgba.r, parsed.rgba.g, parsed.rgba.b, parsed.rgba.a};
            // Index 3 is alpha, which the suite gives from 0 to 1 in every file, so it is not
            // divided by channelScale.
            for (int c = 0; c < 4; ++c) {
                // The suite keeps channels out of range (rgb(-51, 306, 0));
                // the colour shown, and written here, is clamped.
                const double want = std::clamp(expected[c].get<double>() / (c < 3 ? channelScale : 1.0), 0.0, 1.0);
                // The tolerance is half a step of an 8-bit channel, about 0.002, which absorbs
                // rounding in the suite's figures.
                EXPECT_NEAR(channels[c], want, 0.5 / 255) << "channel " << c;
            }
        }
    }
    // Without this, a file holding an empty array would pass with nothing compared.
    EXPECT_GT(checked, 0);
    // Only an upper bound, because the exception list is shared by all the suite files and one
    // file need not contain every entry.
    EXPECT_LE(differing, static_cast<int>(readByColour4.size()));
}

} // namespace

TEST(ColourConformance, Color3) { runColourSuite("color3.json", 1); }
TEST(ColourConformance, Color3Hsl) { runColourSuite("color3_hsl.json", 1); }
// This file gives its channels from 0 to 255, the other two from 0 to 1; with a scale of 1 here,
// clamping would turn every nonzero channel into full intensity.
TEST(ColourConformance, Color3Keywords) { runColourSuite("color3_keywords.json", 255); }
