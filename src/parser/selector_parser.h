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
// Control bytes are passed over wherever they stand.
std::optional<SelectorList> parseSelectorGroup(std::string_view selectorText);
// The same, tidying pieces that need it in buffer: a buffer the caller
// reuses from group to group, so that long selector texts need no
// allocation each. The list and its selectors are made in arena (the style
// sheet's), or on the heap when it is null.
std::optional<SelectorList> parseSelectorGroup(std::string_view selectorText, std::string &buffer,
                                               std::pmr::memory_resource *arena = nullptr);

// The tidied piece, for pieces of 2 bytes or more: blanks trimmed at both
// ends, runs of blanks cut to their first blank, and the blank on either
// side of ">" and "+" removed ("div  >  p" -> "div>p"). A piece that needs
// no more than trimming is given as a view of itself; otherwise the tidied
// text is written to out (room for piece.size() bytes; out may be where
// piece starts) and viewed there.
std::string_view normaliseSelector(std::string_view piece, char *out);

// "*" -> wildcard; text with "." -> class selector split at the first ".";
// else with "#" -> id selector split at the first "#"; else a simple selector
// named by the whole piece. Made in arena, or on the heap when it is null.
Owned<Selector> makeSelector(std::string_view piece, std::pmr::memory_resource *arena = nullptr);

} // namespace orvo
