/*
 * Writes a style sheet by appending numbered rules that cycle through eight shapes until the
 * wanted number of distinct selectors is reached. Each rule reports how many new selectors it
 * brought, and the loop adds up those reports instead of counting rules. Nothing random goes in,
 * so the same count gives the same text on each run.
 */
#include "generated_sheets.h"

#include <string_view>

namespace orvo::bench {

namespace {

void appendNumber(std::string &out, std::size_t n) { out += std::to_string(n); }

// One rule in one of eight shapes; returns the distinct selectors it adds.
std::size_t appendRule(std::string &out, std::size_t i)
{
    const auto name = [&](std::string_view prefix) {
        out += prefix;
        appendNumber(out, i);
    };
    // A full round of eight rules adds nine selectors: 1 + 2 + 1 + 1 + 1 + 1 + 2 + 0.
    switch (i % 8) {
    case 0:
        name(".c");
        out += " {\n  color: #1a2b3c;\n  font-weight: bold;\n  margin: 0 0 1rem;\n}\n";
        return 1;
    case 1:
        name("#id");
        out += ",\n";
        name(".c");
        out += "-alt {\n  font: italic 12px/1.5 \"Helvetica Neue\", Arial, sans-serif;\n"
               "  text-align: center;\n  transition: color .15s ease-in-out;\n}\n";
        return 2;
    case 2:
        name("div.box");
        out += " > p {\n  padding: 4px 8px;\n  border: 1px solid #ddd;\n"
               "  background-color: rgb(250, 250, 250);\n  box-shadow: 0 1px 2px rgba(0, 0, 0, .075);\n}\n";
        return 1;
    case 3:
        out += "h";
        // The level stays within h1 to h6: rule 3 gives h4.title3, rule 11 gives h6.title11.
        appendNumber(out, i % 6 + 1);
        name(".title");
        out += " {\n  font-size: 1.25em;\n  line-height: 1.2;\n  text-decoration: underline;\n"
               "  display: block;\n}\n";
        return 1;
    case 4:
        name(".t");
        out += " td {\n  display: table-cell;\n  vertical-align: middle;\n  border-bottom: 2px dotted red;\n"
               "  padding-left: .5em;\n}\n";
        return 1;
    case 5:
        out += "/* list styles */\n";
        name(".list");
        out += " {\n  list-style-type: square;\n  margin-left: 2em;\n  page-break-before: always;\n"
               "  white-space: nowrap;\n}\n";
        return 1;
    case 6:
        out += "@media (min-width: 768px) {\n  .c";
        // Names the class that case 0 wrote in the same round (rule 14 writes .c8), so it is not
        // counted as new.
        appendNumber(out, i - 6);
        out += " { margin: 0 }\n}\n";
        name(".btn-");
        out += ":hover,\n";
        name(".btn-");
        out += ":focus {\n  color: var(--bs-btn-hover-color);\n  font-family: Georgia, serif;\n"
               "  text-indent: -1em;\n  float: left;\n  width: 50%;\n}\n";
        return 2;
    default:
        // Declared again: no new selector, merged into the earlier record.
        out += ".c";
        appendNumber(out, i - 7);
        out += " {\n  font-style: italic;\n  widows: 2;\n  orphans: 3;\n  position: relative;\n  top: 2px;\n}\n";
        return 0;
    }
}

} // namespace

GeneratedSheet generateSheet(std::size_t distinctSelectors)
{
    GeneratedSheet sheet;
    // A rough size per selector; a wrong guess costs memory or a reallocation, not correctness.
    sheet.text.reserve(distinctSelectors * 130);
    for (std::size_t i = 0; sheet.distinctSelectors < distinctSelectors; ++i) {
        // The last rule may only add as many selectors as are still wanted.
        const std::size_t wanted = distinctSelectors - sheet.distinctSelectors;
        // Both shapes add two selectors and would overshoot by one. For a count of 2, rule 0 adds
        // one, rule 1 is passed over and rule 2 adds the last.
        if (wanted == 1 && (i % 8 == 1 || i % 8 == 6))
            continue;
        sheet.distinctSelectors += appendRule(sheet.text, i);
    }
    return sheet;
}

} // namespace orvo::bench
