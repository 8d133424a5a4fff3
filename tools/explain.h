#pragma once
// `orvocss import --explain`: the parser drops silently what it cannot use.
// This runs the filter's parser on the same 8-bit text the filter would parse
// with an observer installed, and turns what it reports into lines a user can
// act on: a summary by reason, then every item in source order at
// FILE:LINE:COLUMN, the place an editor jumps to. Characters that the ANSI
// code page cannot hold, which the filter reads as "?", are items too.
// Everything is UTF-8.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "text_encoding.h"

namespace orvotool {

struct ExplainReport {
    // One line per reason, the most frequent first: "  12 declarations ...".
    std::vector<std::string> summary;
    // One line per item in source order: "FILE:12:5: declaration ... dropped: ...".
    std::vector<std::string> items;
};

ExplainReport explainDrops(const FilterText &text, std::string_view fileName);

} // namespace orvotool
