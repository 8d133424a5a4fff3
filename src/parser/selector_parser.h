#pragma once
// Selector text (what stood before a rule's "{") to selector objects: cut at
// the commas outside parentheses, brackets and quotes, drop control bytes,
// tidy each piece (blanks trimmed, runs of blanks cut to one, no blank
// beside ">" or "+": "div  >  p" -> "div>p"), and pick the selector kind
// from "*", "." and "#". Nothing is rejected and letter case is kept.
#include <memory>
#include <memory_resource>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/stylesheet.h"

namespace orvo {

// What one parse reuses from selector group to selector group, so that a
// group costs no allocation beyond its list and selectors.
struct SelectorScratch {
    std::string buffer;                   // pieces that lose a byte between two they keep
    SelectorList pending; // the group's selectors, from its cutting to its rule (the list itself on the heap)
};

// None for an empty text; otherwise one selector per non-empty piece, in
// order (possibly none, when the text held only commas and control bytes).
// Control bytes are passed over wherever they stand. A piece of one byte
// stays as it is, a lone blank too; one of blanks only tidies to the empty
// text, a simple selector with the empty name.
std::optional<SelectorList> parseSelectorGroup(std::string_view selectorText);
// The same with the caller's scratch. The list (made at its exact size) and
// its selectors are made in arena (the style sheet's), or on the heap when it
// is null.
std::optional<SelectorList> parseSelectorGroup(std::string_view selectorText, SelectorScratch &scratch,
                                               std::pmr::memory_resource *arena = nullptr);
// The same, the selectors left in scratch.pending instead of a list (the
// parser makes its rule straight from them): false for an empty text.
// readable counts the bytes from selectorText.data() on that may be read
// (the text lies in the source, which goes on past it): the looks of
// sixteen bytes at a time need not stop short of the text's end.
bool cutSelectorGroup(std::string_view selectorText, std::size_t readable, SelectorScratch &scratch,
                      std::pmr::memory_resource *arena);
// The same in a style sheet's own arena, taken without a virtual call (the parser's).
bool cutSelectorGroup(std::string_view selectorText, std::size_t readable, SelectorScratch &scratch,
                      ModelArena &arena);

// "*" -> wildcard; text with "." -> class selector split at the first ".";
// else with "#" -> id selector split at the first "#"; else a simple selector
// named by the whole piece. Made in arena, or on the heap when it is null.
Owned<Selector> makeSelector(std::string_view piece, std::pmr::memory_resource *arena = nullptr);

} // namespace orvo
