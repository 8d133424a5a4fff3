/*
 * Reads the export's CSS layout in a single forward pass and returns its rules; one mismatch
 * discards the rules already read. Empty text is valid and gives no rules with ok true.
 */
#include "export_text.h"

namespace orvo::rel {

std::vector<ExportedRule> splitExportText(const std::string &text, bool *ok) {
    std::vector<ExportedRule> rules;
    std::size_t at = 0;
    auto bad = [&]() {
        if (ok) *ok = false;
        return std::vector<ExportedRule>{};
    };
    while (at < text.size()) {
        std::size_t open = text.find(" {\r\n", at);
        if (open == std::string::npos) return bad();
        ExportedRule rule;
        rule.selector = text.substr(at, open - at);
        // Stops on the \r\n, because the loop below expects it in front of a tab or the closing
        // brace.
        at = open + 2;
        while (text.compare(at, 3, "\r\n\t") == 0) {
            std::size_t colon = text.find(": ", at + 3);
            std::size_t end = text.find(";\r\n", at + 3);
            if (colon == std::string::npos || end == std::string::npos || colon > end) return bad();
            std::string property = text.substr(at + 3, colon - at - 3);
            rule.properties.insert(property);
            rule.declarations.emplace_back(property, text.substr(colon + 2, end - colon - 2));
            // Steps past the semicolon alone, leaving its \r\n for the next match.
            at = end + 1;
        }
        if (text.compare(at, 5, "\r\n}\r\n") != 0) return bad();
        at += 5;
        rules.push_back(std::move(rule));
    }
    if (ok) *ok = true;
    return rules;
}

} // namespace orvo::rel
