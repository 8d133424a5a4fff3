#pragma once
// A readable dump of the rules of a parsed Stylesheet, one line per rule
// (its selectors with their kinds) and one indented line per declaration
// (property name and stored value), in order:
//
//   rule "h1" simple, "p.note" class:note, "#top" id:top, "*" wildcard
//     color "red"
//
// Texts are quoted; bytes outside printable ASCII, quotes and backslashes are
// written as \xNN. A sheet without rules is "(no rules)".
#include <string>

#include "model/stylesheet.h"

namespace orvo::test {

std::string quoteText(std::string_view text);
std::string dumpRules(const Stylesheet &sheet);

} // namespace orvo::test
