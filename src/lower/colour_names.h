// The colour names of CSS Color 4: the named colours with their values,
// and the system colours with the name the filter knows for each.
#pragma once

#include <cstdint>
#include <string_view>

namespace orvocss::lower {

struct NamedColour {
    std::string_view name;
    std::uint32_t rgb;  // 0xrrggbb
    bool filterKnowsIt; // the filter's colour table has the name with this value
};

struct SystemColour {
    std::string_view name;
    std::string_view filterName; // empty: the filter has none
};

// Null for a (lower-case) name that is none of these.
const NamedColour *findNamedColour(std::string_view lowerName);
const SystemColour *findSystemColour(std::string_view lowerName);

} // namespace orvocss::lower
