/*
 * Writes a parsed sheet as text, so that two sheets can be compared as strings. dumpRules walks
 * the rules in stored order, selectors before declarations, with kindOf naming each selector's
 * kind and quoteText making unprintable bytes visible. The sheet itself is only read.
 */
#include "rule_dump.h"

#include <cstdio>

namespace orvo::test {

std::string quoteText(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        // Where char is signed, the byte e9 would be negative and format as ffffffe9; unsigned, it
        // is 233 and gives \xe9.
        const auto u = static_cast<unsigned char>(c);
        if (u < 32 || u > 126 || c == '"' || c == '\\') {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", u);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

namespace {

std::string kindOf(const Selector &selector) {
    switch (selector.kind()) {
    case SelectorKind::Simple: return "simple";
    case SelectorKind::Wildcard: return "wildcard";
    // These casts are unchecked: kind() must agree with the selector's real class.
    case SelectorKind::Dot: return "class:" + std::string(static_cast<const DotSelector &>(selector).className());
    case SelectorKind::Hash: return "id:" + std::string(static_cast<const HashSelector &>(selector).idName());
    case SelectorKind::Base: break;
    }
    return "base";
}

} // namespace

std::string dumpRules(const Stylesheet &sheet) {
    std::string out;
    for (const auto &rule : sheet.rules()) {
        out += "rule";
        if (rule->selectors().empty())
            out += " (no selectors)";
        const char *separator = " ";
        for (const auto &selector : rule->selectors()) {
            out += separator + quoteText(selector->text()) + " " + kindOf(*selector);
            separator = ", ";
        }
        out += "\n";
        for (const auto &declaration : rule->declarations()) {
            const char *name = propertyNameOf(declaration->property());
            // A null name prints as "?", since a std::string must not be built from a null
            // pointer.
            out += std::string("  ") + (name ? name : "?") + " " + quoteText(declaration->value()) + "\n";
        }
    }
    return out.empty() ? "(no rules)\n" : out;
}

} // namespace orvo::test
