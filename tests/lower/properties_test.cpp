// Properties: the filter's list and value tests as the lowering knows them
// (checked against the filter itself), keywords of today's CSS, shorthands
// and logical properties.
#include "box_display.h"
#include "filter_properties.h"
#include "logical_properties.h"
#include "value_lowering_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/keywords.h"
#include "model/property_rows.h"
#include "parser/value_tests.h"

using namespace orvocss::lower;
using namespace orvocss::lower::test;

// Holds the lowering of single declarations to two standards. The FilterProperties tests walk the
// property ids and compare the lowering's table with the filter's own value test, so a change on
// one side that the other does not follow fails here. The expectCases tables then give a property,
// a value and the text expected, where "drop: " introduces the reason, often just a part of it.
// The remaining tests cover the lookup of logical names, the reuse of one ValueResult for many
// declarations, and the choice of selectors whose subject counts as a block box.
TEST(FilterProperties, KeywordsAgreeWithTheFiltersValueTest) {
    // For every keyword property, each of the filter's keywords is taken
    // exactly when the filter's own value test takes it.
    int keywordProperties = 0;
    // Ids start at 1 and propertyCount is itself an id, hence the inclusive bound. The keyword
    // loop below counts the same way up to valueCount.
    for (int id = 1; id <= orvo::propertyCount; ++id) {
        const FilterProperty &property = filterProperty(static_cast<orvo::PropertyId>(id));
        // Compares addresses: looking up a row's name must lead back to that very row. Together
        // with the next check it shows that the lowering's table and the filter's names number the
        // properties alike.
        ASSERT_EQ(findFilterProperty(property.name), &property);
        EXPECT_EQ(orvo::propertyIdOf(property.name), property.id);
        if (property.grammar != ValueGrammar::Keywords)
            continue;
        ++keywordProperties;
        for (int k = 1; k <= orvo::valueCount; ++k) {
            const std::string_view word = keywordText(static_cast<orvo::ValueId>(k));
            // Equality tests both directions. A word only the filter takes would be a declaration
            // lost in the lowering, and a word only the lowering takes would be written out for a
            // filter that refuses it.
            EXPECT_EQ(takesKeyword(property, word), orvo::isValidValue(property.id, word))
                << property.name << ": " << word;
        }
    }
    // Without a lower bound the test would also pass if no row had the Keywords grammar, since the
    // loop would then skip each property and compare nothing.
    EXPECT_GT(keywordProperties, 20);
    EXPECT_EQ(findFilterProperty("colour"), nullptr);
    // A real CSS name, but a logical one: findLogicalProperty knows it, and this lookup must not.
    EXPECT_EQ(findFilterProperty("margin-inline"), nullptr);
}

// Reasons from the table to the filter: a row marked Unused makes the lowering drop the property
// whatever its value, so the filter must refuse each sample tried here. A single value it accepts
// means the row needs another grammar.
TEST(FilterProperties, UnusedPropertiesAreThoseTheFilterNeverTakes) {
    for (int id = 1; id <= orvo::propertyCount; ++id) {
        const FilterProperty &property = filterProperty(static_cast<orvo::PropertyId>(id));
        if (property.grammar != ValueGrammar::Unused)
            continue;
        // One sample for each shape of value: a length, a bare zero, a number, a colour name, a
        // hex colour, a url and a word without meaning. The keyword loop below adds the filter's
        // own words.
        for (std::string_view value : {"1px", "0", "2", "red", "#fff", "url(a.png)", "x"})
            EXPECT_FALSE(orvo::isValidValue(property.id, value)) << property.name << ": " << value;
        for (int k = 1; k <= orvo::valueCount; ++k)
            EXPECT_FALSE(orvo::isValidValue(property.id, keywordText(static_cast<orvo::ValueId>(k))))
                << property.name << ": " << keywordText(static_cast<orvo::ValueId>(k));
    }
}

// The samples come from the filter's property rows, so a keyword or a kind newly added to a row is
// tested without a change here. The output must repeat the value character for character, which is
// why each sample is already written the way the lowering writes it.
TEST(FilterProperties, WhatTheFiltersTestTakesLowersToItself) {
    // Each kind of value a single property's test takes, and each of its
    // keywords, is kept as it is: the lowering drops nothing the filter
    // reads, whatever grammar it gives the property.
    struct Refused {
        // An entry counts only when id and value both match: "3" is refused for FontSize but must
        // still pass for other properties whose test takes digits.
        orvo::PropertyId id;
        std::string_view value;
    };
    // The lowering's own refusals: "light" is no CSS font weight, and the
    // filter reads no font size from a bare number.
    constexpr Refused refused[] = {{orvo::PropertyId::FontWeight, "light"}, {orvo::PropertyId::FontSize, "3"}};
    int checked = 0;
    for (int id = 1; id <= orvo::propertyCount; ++id) {
        const orvo::PropertyRow &row = orvo::propertyRow(static_cast<orvo::PropertyId>(id));
        if (row.route != orvo::Route::Single)
            continue;
        std::vector<std::string> values;
        // The kinds are bits that can be combined, so one row can add several samples: with
        // lengths and colours both set it adds 2px and #ff0000, then its keywords. A length of
        // 1rem would not do, as it comes out as 16px and so differs from the input.
        if (row.test.kinds & orvo::TakesLength)
            values.push_back("2px");
        if (row.test.kinds & orvo::TakesColour)
            values.push_back("#ff0000");
        if (row.test.kinds & orvo::TakesDigits)
            values.push_back("3");
        // Two strings, because the lowering takes the strings of quotes in pairs and drops a
        // single one.
        if (row.test.kinds & orvo::TakesText)
            values.push_back("\"a\" \"b\"");
        row.test.keywords.forEach([&](orvo::ValueId k) { values.emplace_back(keywordText(k)); });
        const std::string name(filterProperty(row.id).name);
        for (const std::string &value : values) {
            const bool isRefused = std::any_of(std::begin(refused), std::end(refused),
                                               [&](const Refused &r) { return r.id == row.id && r.value == value; });
            // The expected text stays empty because the outcome is judged below, where a refused
            // value and a kept one need different checks.
            const std::string out = lowered({name.c_str(), value.c_str(), ""}, {});
            // Listed refusals are checked as well, so an entry cannot go stale: once the lowering
            // takes "light" as a font weight, this branch fails until the entry is removed.
            if (isRefused)
                EXPECT_TRUE(out.starts_with("drop: ")) << name << ": " << value << " -> " << out;
            else
                EXPECT_EQ(out, name + ": " + value);
            ++checked;
        }
    }
    // A floor for the number of samples, so that rows which lost their kinds or keywords cannot
    // let the test pass with little compared.
    EXPECT_GT(checked, 150);
}

// The reasons reveal the order of the checks: an unknown or unused name is reported before the
// value is looked at. An initial value then goes through the same lowering as a written one, so
// margin-top gets 0px, while width fails on its initial "auto" just as if the sheet had said so.
// For an inherited property such as font-weight, unset means inherit and is dropped. margin-inline
// has no entry in the filter's property list to take an initial value from, so it is dropped too.
TEST(LowerProperties, UnknownAndUnusedPropertiesAndCssWideKeywords) {
    expectCases({
        {"cursor", "pointer", "drop: the filter does not use cursor"},
        {"background-image", "url(a.png)", "drop: the filter does not use background-image"},
        {"transition", "color .15s", "drop: the filter does not know the property transition"},
        {"-webkit-appearance", "none", "drop: does not know"},
        {"color", "inherit", "drop: the keyword \"inherit\", which the filter cannot use"},
        {"width", "revert-layer", "drop: the keyword \"revert-layer\""},
        // initial, and unset where the property is not inherited: the
        // initial value of the filter's property list, lowered.
        {"margin-top", "INITIAL", "margin-top: 0px"},
        {"display", "unset", "display: inline"},
        {"font-size", "initial", "font-size: 16px"},
        {"background-color", "initial", "background-color: #ffffff"},
        {"width", "initial", "drop: \"auto\" is no length"},
        {"color", "initial", "drop: the keyword \"initial\""},
        {"font-weight", "unset", "drop: the keyword \"unset\""},
        {"margin-inline", "initial", "drop: the keyword \"initial\""},
        {"color", " ", "drop: an empty value"},
        // The property is judged before its var() references are resolved.
        {"filter", "var(--undefined)", "drop: the filter does not know the property filter"},
        {"cursor", "var(--undefined)", "drop: the filter does not use cursor"},
    });
}

// Newer keywords are replaced by the nearest one the filter takes, and dropped where there is
// none. Values that only add detail lose it: the angle of oblique goes, but 1em is no angle and so
// spoils the declaration. In font-family the system names go as long as another family remains;
// system-ui alone is kept, since the list would otherwise be empty. A text-decoration without a
// line means none, but one that names only a line the filter lacks, such as overline, is dropped.
TEST(LowerProperties, KeywordsOfTodaysCss) {
    // Weights from 1 to 1000 are rounded to hundreds and held at 900: 450 lies halfway and goes up
    // to 500, 1000 becomes 900, and 1001 is out of range and dropped. Half-transparent colours are
    // mixed with white: rgba(255, 0, 0, .5) keeps red at 255, while green and blue become 127.5,
    // rounded to 128, which gives #ff8080. A vertical-align of zero does not move the box, so it
    // can be written as baseline; other lengths have no such keyword.
    expectCases({
        {"display", "flex", "display: block"},
        {"display", "Grid", "display: block"},
        // Laid out inside as a block: only a paragraph style keeps its box.
        {"display", "inline-block", "display: block"},
        {"display", "inline-flex", "display: block"},
        {"display", "none", "display: none"},
        {"display", "table-cell", "display: table-cell"},
        {"display", "contents", "drop: the filter does not take \"contents\" for display"},
        {"display", "block flow", "display: block"},
        {"display", "inline flow-root", "display: block"},
        {"display", "inline flow", "display: inline"},
        {"display", "inline table", "display: inline-table"},
        {"display", "block ruby", "drop: display takes one value"},
        {"font-style", "oblique 10deg", "font-style: oblique"},
        {"font-style", "oblique 1em", "drop: font-style takes one value"},
        {"font-variant-caps", "small-caps", "font-variant: small-caps"},
        {"font-variant-caps", "all-small-caps", "drop: only small-caps and normal"},
        {"break-before", "page", "page-break-before: always"},
        {"break-after", "avoid-page", "page-break-after: avoid"},
        {"break-after", "recto", "page-break-after: right"},
        {"break-inside", "avoid", "page-break-inside: avoid"},
        {"break-inside", "left", "drop: \"left\" is no page break"},
        {"break-before", "column", "drop: \"column\" is no page break"},
        {"text-align", "start", "text-align: left"},
        {"text-align", "end", "text-align: right"},
        {"text-align", "-webkit-center", "text-align: center"},
        {"text-align", "match-parent", "drop: does not take"},
        {"position", "sticky", "position: relative"},
        {"float", "inline-start", "float: left"},
        {"clear", "inline-end", "clear: right"},
        {"overflow", "clip", "overflow: hidden"},
        {"white-space", "pre-wrap", "drop: does not take \"pre-wrap\""},
        {"vertical-align", "-0.125em", "drop: the filter takes only keywords for vertical-align"},
        {"vertical-align", "0", "vertical-align: baseline"},
        {"vertical-align", "0px", "vertical-align: baseline"},
        {"list-style-type", "Square", "list-style-type: square"},
        {"font-weight", "600", "font-weight: 600"},
        {"font-weight", "450", "font-weight: 500"},
        {"font-weight", "1000", "font-weight: 900"},
        {"font-weight", "BOLD", "font-weight: bold"},
        {"font-weight", "bolder", "font-weight: bolder"},
        {"font-weight", "light", "drop: \"light\" is no font weight"},
        {"font-weight", "1001", "drop: outside 1 to 1000"},
        {"z-index", "10", "z-index: 10"},
        {"z-index", "auto", "z-index: auto"},
        {"z-index", "-1", "drop: a negative z-index"},
        {"z-index", "1.5", "drop: no integer"},
        {"orphans", "3", "orphans: 3"},
        {"quotes", "\"<\" \">\"", "quotes: \"<\" \">\""},
        {"quotes", "None", "quotes: none"},
        {"quotes", "\"<\"", "drop: quotes takes pairs of strings"},
        {"quotes", "a b", "drop: quotes takes pairs of strings"},
        {"font-family", "system-ui, -apple-system, \"Segoe UI\", Roboto, sans-serif",
         "font-family: \"Segoe UI\", Roboto, sans-serif"},
        {"font-family", "Times   New Roman, serif", "font-family: Times New Roman, serif"},
        {"font-family", "system-ui", "font-family: system-ui"},
        {"font-family", "a, 12px", "drop: neither a name nor a string"},
        {"text-decoration", "underline dotted rgba(255, 0, 0, .5)",
         "text-decoration: underline; text-decoration-color: #ff8080"},
        {"text-decoration", "none", "text-decoration: none"},
        {"text-decoration", "dotted currentcolor", "text-decoration: none"},
        {"text-decoration-line", "line-through", "text-decoration: line-through"},
        {"text-decoration", "overline", "drop: no underline, line-through or none"},
        {"text-decoration-line", "red", "drop: no underline, line-through or none"},
        {"text-decoration", "underline red blue", "drop: two colours in a text-decoration"},
    });
}

// The box shorthands are spread over four sides first. If each side lowers, one shorthand is
// written; if some fail, the rest appear as single properties; if none is left, the declaration is
// dropped. For "auto 1px 2px" the top is auto and fails, the right is 1px, the bottom 2px, and the
// left repeats the right, so three properties remain. Negative padding fails in the same way, side
// by side.
TEST(LowerProperties, Shorthands) {
    // Border parts may come in any order, each at most once, and are written as width, style,
    // colour. outline and list-style are written as their single properties instead. In font, a
    // line height of 1.5 becomes 150%, and one that cannot be lowered is left out while size and
    // family stay; without a family the whole is dropped. In a background of several layers the
    // colour belongs to the last: black at .5 over white gives 127.5, rounded to 128, hence
    // #808080.
    expectCases({
        {"margin", "1rem 2rem", "margin: 16px 32px"},
        {"padding", ".5rem 1rem 0", "padding: 8px 16px 0px"},
        {"margin", "1px 2px 3px 4px", "margin: 1px 2px 3px 4px"},
        // Sides that do not lower are left out, the others written alone.
        {"margin", "0 auto", "margin-top: 0px; margin-bottom: 0px"},
        {"margin", "auto 1px 2px", "margin-right: 1px; margin-bottom: 2px; margin-left: 1px"},
        {"padding", "calc(50% - 1px) 4px", "padding-right: 4px; padding-left: 4px"},
        {"margin", "auto", "drop: \"auto\" is no length"},
        // The reason is that of the first side that fails.
        {"margin", "auto auto", "drop: \"auto\" is no length the filter can read for margin-top"},
        {"padding", "1px -2px", "padding-top: 1px; padding-bottom: 1px"},
        {"margin", "1px 2px 3px 4px 5px", "drop: takes one to four values"},
        {"border-width", "0 thin", "border-width: 0px thin"},
        {"border-style", "SOLID none", "border-style: solid none"},
        {"border", "0", "border: 0px"},
        {"border", "none", "border: none"},
        {"border", "solid 1px #dee2e6", "border: 1px solid #dee2e6"},
        {"border-top", "thick double rgba(0,0,0,.5)", "border-top: thick double #808080"},
        {"border-left", "1px bogus", "drop: \"bogus\" is no width, style or colour of border-left"},
        {"border-left", "1px url(a.png)", "drop: \"url(a.png)\" is no width, style or colour"},
        {"border", "1px 2px solid", "drop: border with two widths"},
        {"border", "solid dashed", "drop: border with two styles"},
        {"border", "red blue", "drop: border with two colours"},
        {"outline", "0", "outline-width: 0px"},
        {"outline", "2px dashed hsl(0 100% 50%)", "outline-width: 2px; outline-style: dashed; outline-color: #ff0000"},
        {"font", "700 1rem/1.5 system-ui, -apple-system, \"Segoe UI\", Roboto",
         "font: 700 16px/150% \"Segoe UI\", Roboto"},
        {"font", "italic condensed 12px Arial", "font: italic 12px Arial"},
        {"font", "normal small-caps bold 10pt/normal Georgia", "font: small-caps bold 10pt/normal Georgia"},
        {"font", "oblique 10deg 1em serif", "font: oblique 1em serif"},
        {"font", "12px/calc(1em + 1px) Arial", "font: 12px Arial"},
        {"font", "menu", "drop: the system font \"menu\""},
        {"font", "bold Arial", "drop: \"arial\" is no length"},
        {"font", "12px", "drop: a font shorthand without a family"},
        {"list-style", "none", "list-style-type: none"},
        {"list-style", "square inside", "list-style-type: square; list-style-position: inside"},
        {"list-style", "url(a.png) hebrew", "drop: no list marker type or position"},
        {"background", "#fff url(x.png) no-repeat", "background-color: #fff"},
        {"background", "url(a.png), rgba(0, 0, 0, .5) url(b.png)", "background-color: #808080"},
        // No colour: the background is transparent, written over white.
        {"background", "none", "background-color: #ffffff"},
        {"background", "transparent", "background-color: #ffffff"},
        {"background", "currentcolor", "drop: currentcolor"},
    });
}

// The mapping is fixed to text running left to right and top to bottom: inline-start is left,
// block-start is top. A pair such as margin-inline gives its first value to the start and its
// second to the end, and one value serves both; each side is then lowered by itself, so "auto
// 1rem" keeps only the right margin. border-block hands its whole value to both sides. inset deals
// out up to four values in the order of margin, so "1px 2px" gives top and bottom 1px, right and
// left 2px. auto survives in inset-inline because left takes it.
TEST(LowerProperties, LogicalPropertiesBecomePhysical) {
    expectCases({
        {"margin-inline", "1px 2px", "margin-left: 1px; margin-right: 2px"},
        {"margin-inline", "1rem", "margin-left: 16px; margin-right: 16px"},
        {"margin-inline", "auto 1rem", "margin-right: 16px"},
        {"margin-inline", "auto", "drop: \"auto\" is no length"},
        {"margin-block", "0 1rem", "margin-top: 0px; margin-bottom: 16px"},
        {"margin-block-start", "1rem", "margin-top: 16px"},
        {"Margin-Inline-End", "2px", "margin-right: 2px"},
        {"padding-inline-end", "0", "padding-right: 0px"},
        {"padding-block", "1px 2px 3px", "drop: padding-block takes at most 2 values"},
        {"border-inline-start", "1px solid red", "border-left: 1px solid red"},
        {"border-block", "2px dotted", "border-top: 2px dotted; border-bottom: 2px dotted"},
        {"border-inline-end-color", "rgba(0,0,0,.5)", "border-right-color: #808080"},
        {"border-inline-width", "thin thick", "border-left-width: thin; border-right-width: thick"},
        {"border-block-start-style", "dashed", "border-top-style: dashed"},
        {"inset", "0", "top: 0px; right: 0px; bottom: 0px; left: 0px"},
        {"inset", "1px 2px", "top: 1px; right: 2px; bottom: 1px; left: 2px"},
        {"inset-inline", "auto 0", "left: auto; right: 0px"},
        {"inset-block-end", "-1px", "bottom: -1px"},
        {"inline-size", "50%", "width: 50%"},
        {"max-block-size", "10rem", "max-height: 160px"},
        {"min-inline-size", "0", "min-width: 0px"},
    });
}

TEST(LowerProperties, EveryLogicalNameIsFoundAndNothingElse) {
    constexpr std::string_view names[] = {
        "block-size", "border-block", "border-block-color", "border-block-end", "border-block-end-color",
        "border-block-end-style", "border-block-end-width", "border-block-start", "border-block-start-color",
        "border-block-start-style", "border-block-start-width", "border-block-style", "border-block-width",
        "border-inline", "border-inline-color", "border-inline-end", "border-inline-end-color",
        "border-inline-end-style", "border-inline-end-width", "border-inline-start", "border-inline-start-color",
        "border-inline-start-style", "border-inline-start-width", "border-inline-style", "border-inline-width",
        "inline-size", "inset", "inset-block", "inset-block-end", "inset-block-start", "inset-inline",
        "inset-inline-end", "inset-inline-start", "margin-block", "margin-block-end", "margin-block-start",
        "margin-inline", "margin-inline-end", "margin-inline-start", "max-block-size", "max-inline-size",
        "min-block-size", "min-inline-size", "padding-block", "padding-block-end", "padding-block-start",
        "padding-inline", "padding-inline-end", "padding-inline-start"};
    for (std::string_view name : names) {
        const LogicalMapping *mapping = findLogicalProperty(name);
        // Must be an assertion that ends the test, as the next lines read through the pointer.
        ASSERT_NE(mapping, nullptr) << name;
        // Each physical target has to be a name the filter's table knows; a misspelt one would
        // turn a valid logical property into a drop.
        for (int i = 0; i < mapping->count; ++i)
            EXPECT_NE(findFilterProperty(mapping->physical[i]), nullptr) << name;
    }
    // Names are looked up lowered; near misses and the filter's own names are no logical names.
    for (std::string_view name : {"", "inset-", "Inset", "block", "margin-block-ends", "padding-inline-star",
                                  "margin-top", "border-inline-start-colour", "min-block-sizes"})
        EXPECT_EQ(findLogicalProperty(name), nullptr) << name;
    // This lookup ignores case by itself, whereas findLogicalProperty refuses "Inset" above and
    // relies on a name already in lower case.
    EXPECT_EQ(findFilterProperty("Margin-TOP"), &filterProperty(orvo::PropertyId::MarginTop));
}

TEST(LowerProperties, AResultKeptFromOneDeclarationToTheNextIsEmptiedFirst) {
    // The rule level keeps one result for all declarations; what one left
    // behind must not show in the next.
    const Case cases[] = {
        {"margin", "0 auto", "margin-top: 0px; margin-bottom: 0px"},
        {"outline", "2px dashed red", "outline-width: 2px; outline-style: dashed; outline-color: red"},
        {"color", "#fff", "color: #fff"},
        {"transition", "none", "drop: the filter does not know the property transition"},
        {"width", "auto", "drop: \"auto\" is no length the filter can read for width"},
        {"inset", "0 1px", "top: 0px; right: 1px; bottom: 0px; left: 1px"},
    };
    // Declared outside both loops, since a fresh result for each case would hide anything left
    // over.
    ValueResult kept;
    // The cases yield 2, 3, 1, 0, 0 and 4 declarations, so the result has to shrink, stay empty
    // with a new reason, and grow again. The second round adds the step from four declarations
    // back to two, and runs each case on strings that were moved from, whose content the standard
    // leaves open.
    for (int round = 0; round < 2; ++round)
        for (const Case &c : cases) {
            lowerDeclaration(c.property, parseComponentValues(c.value), ValueScope{}, LowerOptions{}, kept);
            std::string text;
            for (const LoweredDeclaration &d : kept.declarations)
                text.append(text.empty() ? "" : "; ").append(d.property).append(": ").append(d.value);
            if (kept.declarations.empty())
                text = "drop: " + kept.dropReason;
            // Exact equality, unlike the partial reasons in the tables above: the drop for width
            // must replace the reason left by transition, not be added to it.
            EXPECT_EQ(text, c.expected) << c.property << ": " << c.value;
            // The rule level moves the strings out.
            for (LoweredDeclaration &d : kept.declarations)
                const LoweredDeclaration taken = std::move(d);
        }
}

// Only the last compound of a selector counts: ".a > p" is judged by p. A subject without a type
// name, such as .callout or :is(div, span), is taken as a block. Type names match whole and in any
// case, so DIV passes and figcaptions does not. Pseudo-elements are no block boxes, also in the
// old form with one colon and with :hover after them. li and td have displays of their own, and
// ".a " ends in a combinator with no subject after it.
TEST(BoxDisplay, SubjectsThatABrowserShowsAsBlocks) {
    const std::pair<std::string_view, bool> cases[] = {
        {".callout", true},           {"div.panel", true},        {"DIV", true},
        {"Section#main", true},       {"*", true},                {"*.a", true},
        {".a > p", true},             {"ul li > blockquote", true}, {"figcaption", true},
        {"p:first-child", true},      {":is(div, span)", true},   {".a p::before", false},
        {".a:Before", false},         {"p:FIRST-LETTER", false},  {"p:first-line:hover", false},
        {"p[title='a::b']", false},   {"a", false},               {"td.num", false},
        {"li", false},                {"figcaptions", false},     {".a ", false},
    };
    for (const auto &[selector, block] : cases)
        EXPECT_EQ(subjectIsBlockBox(selector), block) << selector;
}
