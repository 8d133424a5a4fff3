// Logical properties as physical ones, for horizontal text written left to
// right: inline-start is left, inline-end right, block-start top, block-end
// bottom; inline-size is width and block-size height.
#pragma once

#include <array>
#include <string_view>

namespace orvocss::lower {

struct LogicalMapping {
    enum class Form {
        Same,      // every physical property takes the whole value (border-inline: ...)
        StartEnd,  // one or two values: the first to physical[0], the second (or the first) to physical[1]
        FourSides, // one to four values by the box rule: top, right, bottom, left
    };
    Form form = Form::Same;
    std::array<std::string_view, 4> physical{};
    int count = 0; // how many of physical are used
};

// The mapping of a lower-case property name, or null when it is no logical
// property.
const LogicalMapping *findLogicalProperty(std::string_view lowerName);

} // namespace orvocss::lower
