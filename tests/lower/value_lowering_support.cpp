/*
 * Turns a table row into comparable text: the value string is parsed into component values,
 * lowered under the given scope and options, and flattened to a single line. The table runner then
 * takes one of two paths, a loose match on the reason for a drop, or an exact match after which
 * each declaration goes through the filter's name lookup, its parser and a second lowering. The
 * checks are not fatal, so one bad row does not hide those after it.
 */
#include "value_lowering_support.h"

#include <gtest/gtest.h>

#include "filter_properties.h"
#include "parser/declaration_parser.h"

namespace orvocss::lower::test {

namespace {

std::string text(const ValueResult &result) {
    if (result.declarations.empty())
        return "drop: " + result.dropReason;
    std::string out;
    for (const LoweredDeclaration &d : result.declarations) {
        if (!out.empty())
            out += "; ";
        out.append(d.property).append(": ").append(d.value);
    }
    return out;
}

} // namespace

std::string lowered(const Case &c, const ValueScope &scope, const LowerOptions &options) {
    return text(lowerDeclaration(c.property, parseComponentValues(c.value), scope, options));
}

void expectCases(std::initializer_list<Case> cases, const ValueScope &scope, const LowerOptions &options) {
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.property) + ": " + c.value);
        const ValueResult result = lowerDeclaration(c.property, parseComponentValues(c.value), scope, options);
        const std::string got = text(result);
        const std::string expected = c.expected;
        // The prefix is six characters long, so substr(6) leaves the wanted part of the reason,
        // which may stand anywhere in dropReason.
        if (expected.starts_with("drop: ")) {
            EXPECT_TRUE(result.declarations.empty()) << got;
            EXPECT_NE(result.dropReason.find(expected.substr(6)), std::string::npos) << got;
            continue;
        }
        EXPECT_EQ(got, expected);
        EXPECT_TRUE(result.dropReason.empty()) << result.dropReason;
        for (const LoweredDeclaration &d : result.declarations) {
            // Its property is one of the filter's own names, one that the
            // filter uses (the rule level relies on both) ...
            const FilterProperty *property = findFilterProperty(d.property);
            EXPECT_TRUE(property && property->name == d.property && property->grammar != ValueGrammar::Unused)
                << d.property;
            // ... the filter reads it ...
            const auto list = orvo::parseDeclarationBlock(std::string(d.property) + ": " + d.value);
            EXPECT_TRUE(list && !list->empty()) << "the filter drops " << d.property << ": " << d.value;
            // ... and lowering it again changes nothing.
            const ValueResult again = lowerDeclaration(d.property, parseComponentValues(d.value), scope, options);
            // text(again) joins all declarations of the second lowering, so a name that expands
            // into several fails here too.
            EXPECT_EQ(text(again), std::string(d.property) + ": " + d.value);
        }
    }
}

} // namespace orvocss::lower::test
