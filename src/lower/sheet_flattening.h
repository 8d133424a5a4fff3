// The first pass of the lowering: the parsed sheet as a flat list of style
// rules with plain selectors. Nesting is resolved, @media and @supports
// blocks that hold are kept in place and the others dropped, @layer blocks
// unwrapped with their place in the cascade noted, the at-rules that the
// filter has no use for dropped; each drop is reported.
#pragma once

#include "css_syntax.h"
#include "lowering.h"
#include "value_lowering.h"

#include <cstdint>
#include <string>
#include <vector>

namespace orvocss::lower {

// A rule's cascade layer as a path of layer positions, ending with
// kDirectInLayer; unlayered rules have {kDirectInLayer}. Comparing paths
// gives the cascade order of layers: earlier layers first, a layer's
// sublayers before the layer's own rules, unlayered rules last.
// The path is a string of 32-bit positions (compared as unsigned numbers,
// element by element, as a vector would be) for its inline room: a path
// of up to three positions, as nearly every rule's is, needs no
// allocation of its own.
inline constexpr std::uint32_t kDirectInLayer = UINT32_MAX;
using LayerPath = std::basic_string<char32_t>;

struct FlatRule {
    std::vector<std::string> selectors;
    std::vector<Declaration> declarations; // custom properties included
    LayerPath layer;
    std::size_t offset = 0;
};

// The offsets in dropped items are byte offsets into css; the caller turns
// them into lines.
std::vector<FlatRule> flattenStyleSheet(std::string_view css, const LowerOptions &options,
                                        std::vector<DroppedItem> &dropped, std::vector<std::size_t> &droppedOffsets);

} // namespace orvocss::lower
