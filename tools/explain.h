#pragma once
// `orvocss import --explain`: the parser drops silently what it cannot use.
// This runs the filter's parser on the same 8-bit text the filter would parse
// with an observer installed, and turns what it reports into lines a user can
// act on, in source order with line numbers.
#include <string>
#include <string_view>
#include <vector>

#include "text_encoding.h"

namespace orvotool {

// One line per dropped item: "line 12: declaration ... dropped: ...".
std::vector<std::string> explainDrops(const FilterText &text);

} // namespace orvotool
