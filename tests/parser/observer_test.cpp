// What an observer hears: every skipped at-rule, dropped rule and dropped
// declaration, with the reason and where it stands in the text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parser/parser.h"
#include "rule_dump.h"

namespace orvo::test {
namespace {

// Records "line:column reason: text" (or "name=value" for declarations).
class RecordingObserver : public ParseObserver {
public:
    explicit RecordingObserver(std::string_view text) : text_(text) {}

    void ruleDropped(std::size_t offset, DropReason reason, std::string_view text) override {
        events.push_back(place(offset) + " " + dropReasonText(reason) + ": " + std::string(text));
    }
    void declarationDropped(std::size_t offset, DropReason reason, std::string_view name,
                            std::string_view value) override {
        events.push_back(place(offset) + " " + dropReasonText(reason) + ": " + std::string(name) + "=" +
                         std::string(value));
    }

    std::vector<std::string> events;

private:
    std::string place(std::size_t offset) const {
        int line = 1;
        std::size_t lineStart = 0;
        for (std::size_t i = 0; i < offset && i < text_.size(); ++i)
            if (text_[i] == '\n') {
                ++line;
                lineStart = i + 1;
            }
        return std::to_string(line) + ":" + std::to_string(offset - lineStart + 1);
    }
    std::string_view text_;
};

TEST(ParseObserver, HearsEveryDropWithItsPlace) {
    const std::string css = "@import url(x.css);\n"
                            "h1 { colr: red; color: bogus;\n"
                            "  /* c */ border: 1px wiggly; color }\n"
                            "{ color: red }\n"
                            "x;\n"
                            "p {}\n"
                            "h2 { margin: 1px 2px 3px 4px 5px; font: bold Arial Black; list-style: none }\n"
                            "h4 { padding: 1px auto }\n"
                            "@media print { h3 { color: red } } }\n"
                            "div {";
    RecordingObserver observer(css);
    Stylesheet sheet;
    ASSERT_EQ(0, parseStyleSheet(css, sheet, &observer));

    const std::vector<std::string> expected = {
        "1:1 at-rule skipped: @import url(x.css)",
        "2:6 unknown property: colr=red",
        "2:17 invalid value: color=bogus",
        "3:11 shorthand word fits nothing: border=wiggly",
        "3:31 malformed declaration: color=",
        "4:1 block without selector: ",
        "5:1 text outside any rule: x",
        "6:1 empty block: p ",
        "7:6 more than four values: margin-top=1px 2px 3px 4px 5px",
        "7:35 shorthand word fits nothing: font=black",
        "7:59 shorthand word fits nothing: list-style=none",
        // A shorthand's drops name the single property that failed its test.
        "8:6 invalid value: padding-right=auto",
        "8:6 invalid value: padding-left=auto",
        "9:1 at-rule skipped: @media print ",
        // The at-rule's block ends at the "}" that matches its "{"; the one
        // after it closes nothing.
        "9:36 text outside any rule: }",
        "10:1 rule not terminated: div ",
    };
    EXPECT_EQ(expected, observer.events);

    // The rules are those of a parse without an observer.
    Stylesheet plain;
    ASSERT_EQ(0, parseStyleSheet(css, plain));
    EXPECT_EQ(dumpRules(plain), dumpRules(sheet));
}

// Every rule added to the sheet is heard once, with where its selector
// text starts (past blanks and comments before it).
TEST(ParseObserver, HearsEveryRuleKeptWithWhereItsSelectorsStart) {
    struct KeptRules : RecordingObserver {
        using RecordingObserver::RecordingObserver;
        void ruleKept(std::size_t offset, const Rule &rule) override {
            kept.push_back(std::to_string(offset) + ":" + std::string(rule.selectors()[0]->text()) + "+" +
                           std::to_string(rule.selectors().size() - 1));
        }
        std::vector<std::string> kept;
    };
    const std::string css = "h1 { color: red }\n /* x */ p.note,\nq { margin-left: 1pt }\n@media print { a { } }\nb { }";
    KeptRules observer(css);
    Stylesheet sheet;
    ASSERT_EQ(0, parseStyleSheet(css, sheet, &observer));
    EXPECT_EQ(observer.kept, (std::vector<std::string>{"0:h1+0", "27:p.note+1"}));
    EXPECT_EQ(sheet.rules().size(), observer.kept.size());
}

// A text without comments is cut where it lies, its control bytes still in
// it; a comment inside makes the scanner collect it byte by byte instead.
// Either way the observer hears the texts without their control bytes,
// placed at their first other byte, and the same rules are kept.
TEST(ParseObserver, ControlBytesAreLeftOutOfWhatItHearsWithOrWithoutAComment) {
    for (const std::string comment : {"", "/**/"}) {
        const std::string css = "\x01p" + comment + "\x02 {}\n\x03q" + comment + "\x04;\n" +
                                "\x05r { \x06" "co\x07lr: red;" + comment + " color: blue }\n\x0Es" + comment +
                                "\x0F {";
        RecordingObserver observer(css);
        Stylesheet sheet;
        ASSERT_EQ(0, parseStyleSheet(css, sheet, &observer));
        const std::vector<std::string> expected = {
            "1:2 empty block: p ",
            "2:2 text outside any rule: q",
            "3:7 unknown property: colr=red",
            "4:2 rule not terminated: s ",
        };
        EXPECT_EQ(expected, observer.events) << "comment \"" << comment << '"';
        ASSERT_EQ(1u, sheet.rules().size());
        EXPECT_EQ("r", sheet.rules()[0]->selectors()[0]->text());
    }
}

TEST(ParseObserver, HearsNothingFromCleanText) {
    const std::string css = "h1 { color: red; margin: 1px 2px }\np.note, #main { font: bold 12pt Arial }";
    RecordingObserver observer(css);
    Stylesheet sheet;
    ASSERT_EQ(0, parseStyleSheet(css, sheet, &observer));
    EXPECT_TRUE(observer.events.empty()) << observer.events.front();
    EXPECT_EQ(2u, sheet.rules().size());
}

} // namespace
} // namespace orvo::test
