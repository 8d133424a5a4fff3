// Runs every case of parse_cases.txt: the CSS text must parse to exactly the
// expected rules, and to the same rules again when an observer listens.
#include <gtest/gtest.h>

#include "parser/parser.h"
#include "rule_dump.h"
#include "support/case_file.h"

namespace orvo::test {

extern const char parseCasesText[]; // parse_cases.txt, built in by CMake

namespace {

class CountingObserver : public ParseObserver {
public:
    void ruleDropped(std::size_t, DropReason, std::string_view) override { ++events; }
    void declarationDropped(std::size_t, DropReason, std::string_view, std::string_view) override { ++events; }
    int events = 0;
};

std::vector<CssCase> loadParseCases() {
    return readCaseFile(parseCasesText, "parse_cases.txt");
}

std::string parseAndDump(const std::string &css, ParseObserver *observer) {
    Stylesheet sheet;
    const int result = parseStyleSheet(css, sheet, observer);
    if (result != 0)
        return "result " + std::to_string(result) + "\n";
    return dumpRules(sheet);
}

TEST(ParseCases, EachCaseGivesItsRules) {
    const std::vector<CssCase> cases = loadParseCases();
    ASSERT_GT(cases.size(), 50u);
    for (const CssCase &c : cases) {
        SCOPED_TRACE("parse_cases.txt:" + std::to_string(c.line) + ": " + c.title);
        EXPECT_EQ(c.expected, parseAndDump(c.css, nullptr));
    }
}

TEST(ParseCases, AnObserverChangesNoResult) {
    int events = 0;
    for (const CssCase &c : loadParseCases()) {
        SCOPED_TRACE("parse_cases.txt:" + std::to_string(c.line) + ": " + c.title);
        CountingObserver observer;
        EXPECT_EQ(parseAndDump(c.css, nullptr), parseAndDump(c.css, &observer));
        events += observer.events;
    }
    EXPECT_GT(events, 50); // the cases drop plenty, so the observer was heard
}

} // namespace
} // namespace orvo::test
