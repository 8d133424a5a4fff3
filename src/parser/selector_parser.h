#pragma once
// Selector text (what stood before a rule's "{") to selector objects: cut at
// commas, tidy each piece, and pick the selector kind from "*", "." and "#".
// Nothing is rejected and letter case is kept.
#include <memory>
#include <memory_resource>
#include <optional>
#include <string>
#include <string_view>

#include "model/stylesheet.h"

namespace orvo {

// None for an empty text; otherwise one selector per non-empty piece, in
// order (possibly none, when the text held only commas and control bytes).
std::optional<SelectorList> parseSelectorGroup(std::string_view selectorText);
// The same, cutting the pieces in piece: a buffer the caller reuses from
// group to group, so that long selector texts need no allocation each. The
// list and its selectors are made in arena (the style sheet's), or on the
// heap when it is null.
std::optional<SelectorList> parseSelectorGroup(std::string_view selectorText, std::string &piece,
                                               std::pmr::memory_resource *arena = nullptr);

// In place, for pieces of 2 bytes or more: blanks trimmed at both ends, runs
// of blanks cut to their first blank, and the blank on either side of ">"
// and "+" removed ("div  >  p" -> "div>p").
void normaliseSelector(std::string &piece);

// "*" -> wildcard; text with "." -> class selector split at the first ".";
// else with "#" -> id selector split at the first "#"; else a simple selector
// named by the whole piece. Made in arena, or on the heap when it is null.
Owned<Selector> makeSelector(std::string_view piece, std::pmr::memory_resource *arena = nullptr);

} // namespace orvo
