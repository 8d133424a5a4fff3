#include "box_display.h"

#include "ascii_text.h"

#include <algorithm>
#include <array>

namespace orvocss::lower {

namespace {

// The elements that a browser's default style displays as a block.
constexpr std::array<std::string_view, 36> blockElements = {
    "address", "article", "aside",  "blockquote", "body",   "center", "details", "dialog", "dd",
    "div",     "dl",      "dt",     "fieldset",   "figcaption", "figure", "footer", "form", "h1",
    "h2",      "h3",      "h4",     "h5",         "h6",     "header", "hgroup",  "hr",     "html",
    "legend",  "main",    "menu",   "nav",        "ol",     "p",      "pre",     "section", "ul",
};

// The last compound of a selector: what follows its last combinator
// outside brackets and parentheses.
std::string_view subjectOf(std::string_view selector)
{
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < selector.size(); ++i) {
        const char c = selector[i];
        if (c == '\\') { ++i; continue; }
        if (c == '(' || c == '[') ++depth;
        else if ((c == ')' || c == ']') && depth > 0) --depth;
        else if (depth == 0 && (c == ' ' || c == '\t' || c == '\n' || c == '>' || c == '+' || c == '~')) start = i + 1;
    }
    return selector.substr(start);
}

} // namespace

bool suggestsTableCell(std::string_view property)
{
    if (property == "vertical-align" || property == "padding" || property.rfind("padding-", 0) == 0) return true;
    if (property.rfind("border", 0) != 0) return false;
    return property != "border-collapse" && property != "border-spacing";
}

bool subjectIsBlockBox(std::string_view selector)
{
    const std::string_view subject = subjectOf(selector);
    if (subject.empty()) return false;
    // Pseudo-elements (::before, and the four of CSS2 with one colon) are
    // inline boxes of their own, wherever in the subject they are named.
    for (std::size_t colon = subject.find(':'); colon != std::string_view::npos; colon = subject.find(':', colon + 1)) {
        const std::string_view after = subject.substr(colon + 1);
        if (after.starts_with(':')) return false;
        for (std::string_view legacy : {"before", "after", "first-line", "first-letter"})
            if (after.size() >= legacy.size() && equalsLower(after.substr(0, legacy.size()), legacy)) return false;
    }
    const std::string_view type = subject.substr(0, std::min(subject.find_first_of(".#[:"), subject.size()));
    if (type.empty() || type == "*") return true;
    return std::any_of(blockElements.begin(), blockElements.end(),
                       [&](std::string_view element) { return equalsLower(type, element); });
}

} // namespace orvocss::lower
