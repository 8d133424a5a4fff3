// A whole style sheet of today into the filter's dialect: plain rules, one
// per selector group, holding only declarations that the filter can use, in
// an order whose "last declaration wins" gives what a browser shows for
// each selector. Lowering a lowered sheet changes nothing.
#pragma once

#include "value_lowering.h"

#include <string>
#include <string_view>
#include <vector>

namespace orvocss::lower {

struct DroppedItem {
    std::size_t line = 0; // 1-based, in the input
    std::string item;     // what was dropped, as written (shortened)
    std::string reason;
};

struct LoweredSheet {
    std::string css;
    std::vector<DroppedItem> dropped; // in source order
    // Declarations (not custom properties) of the rules that stay, and how
    // many of them reach the output in some form.
    std::size_t declarationsRead = 0;
    std::size_t declarationsKept = 0;
};

LoweredSheet lowerStyleSheet(std::string_view css, const LowerOptions &options);

} // namespace orvocss::lower
