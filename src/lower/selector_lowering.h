// Selector lists of today's sheets as plain selectors: nesting resolved
// against the enclosing rule, :is() / :where() / :matches() expanded into
// separate selectors, :not(a, b) written :not(a):not(b). Each result is one
// complex selector in a canonical text (combinators without blanks around
// them, one blank for a descendant), so that equal selectors compare equal.
#pragma once

#include "css_syntax.h"

#include <string>
#include <vector>

namespace orvocss::lower {

// A rule's selector list may expand into at most this many selectors;
// a list that would give more is dropped as a whole.
inline constexpr std::size_t kMaxSelectorExpansion = 256;

struct SelectorResult {
    std::vector<std::string> selectors; // may be empty: the list matches nothing
    std::string error;                  // not empty: the list is invalid
};

// parents: the selectors of the enclosing style rule; nested: the prelude
// belongs to a nested rule (relative selectors, an implied "&").
SelectorResult lowerSelectorList(const ComponentValues &prelude, const std::vector<std::string> &parents,
                                 bool nested);

struct SelectorAlternative; // one selector as it is being written

// The same for the lists of a sheet, one after another: the buffer the
// selectors are written in is kept from one list to the next.
class SelectorListLowering {
public:
    SelectorListLowering();
    ~SelectorListLowering();
    SelectorListLowering(const SelectorListLowering &) = delete;
    SelectorListLowering &operator=(const SelectorListLowering &) = delete;

    SelectorResult lower(const ComponentValues &prelude, const std::vector<std::string> &parents, bool nested);

private:
    std::vector<SelectorAlternative> alternatives_;
    // Text buffers of the alternatives of earlier lists, for new ones to
    // write in: a list's selectors are written without growing a string.
    static constexpr std::size_t kSpareTexts = 16;
    std::vector<std::string> spareTexts_;
};

} // namespace orvocss::lower
