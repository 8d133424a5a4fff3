#pragma once
// The export's CSS text cut back into rules: "selector {", then one
// "\r\n\tproperty: value;" per declaration, then "\r\n}\r\n".
#include <set>
#include <string>
#include <vector>

namespace orvo::rel {

struct ExportedRule {
    std::string selector;
    std::set<std::string> properties;
    std::vector<std::pair<std::string, std::string>> declarations;
};

// The rules of a text in exactly that layout; empty, with ok false, when the
// text departs from it anywhere.
std::vector<ExportedRule> splitExportText(const std::string &text, bool *ok = nullptr);

} // namespace orvo::rel
