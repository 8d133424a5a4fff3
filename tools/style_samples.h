#pragma once
// Which styles a preview page can show as a sample element. A style's name is
// its selector; a name made of element names, classes and ids, joined by
// descendant or child combinators (`h1`, `p.lead`, `.card .title`,
// `ul > li`), becomes a chain of nested elements. Every other name (pseudo-
// classes, attribute selectors, ...) cannot be shown by one sample and is
// listed with the reason.
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace orvotool {

// One element of a sample chain. An empty tag means any element (a class or
// id without an element name); the page then uses a div.
struct SampleElement {
    std::string tag;                  // lower case
    std::vector<std::string> classes; // unescaped
    std::string id;                   // unescaped
};

using SampleChain = std::vector<SampleElement>; // outermost first

struct Unshowable {
    std::string reason;               // e.g. "pseudo-class"
};

// The chain for a style name (UTF-8), or why there is none.
std::variant<SampleChain, Unshowable> sampleFor(std::string_view styleName);

} // namespace orvotool
