#include "filter_properties.h"

#include <algorithm>
#include <iterator>

namespace orvocss::lower {

namespace {

// The filter's properties, less those whose value it never accepts
// (background-image, content, cursor, outline, text-shadow, ...). Sorted.
constexpr std::string_view kUsable[] = {
    "background", "background-attachment", "background-color", "border", "border-bottom",
    "border-bottom-color", "border-bottom-style", "border-bottom-width", "border-collapse", "border-color",
    "border-left", "border-left-color", "border-left-style", "border-left-width", "border-right",
    "border-right-color", "border-right-style", "border-right-width", "border-spacing", "border-style",
    "border-top", "border-top-color", "border-top-style", "border-top-width", "border-width", "bottom",
    "caption-side", "clear", "color", "direction", "display", "empty-cells", "float", "font", "font-family",
    "font-size", "font-style", "font-variant", "font-weight", "height", "left", "letter-spacing",
    "line-height", "list-style", "list-style-position", "list-style-type", "margin", "margin-bottom",
    "margin-left", "margin-right", "margin-top", "max-height", "max-width", "min-height", "min-width",
    "orphans", "outline-color", "outline-style", "outline-width", "overflow", "padding", "padding-bottom",
    "padding-left", "padding-right", "padding-top", "page-break-after", "page-break-before",
    "page-break-inside", "position", "quotes", "right", "table-layout", "text-align", "text-decoration",
    "text-decoration-color", "text-indent", "text-transform", "top", "unicode-bidi", "vertical-align",
    "visibility", "white-space", "widows", "width", "word-spacing", "z-index",
};
static_assert(std::is_sorted(std::begin(kUsable), std::end(kUsable)));

} // namespace

bool filterUsesProperty(std::string_view property)
{
    return std::binary_search(std::begin(kUsable), std::end(kUsable), property);
}

bool filterCanReadValue(std::string_view value)
{
    return !value.empty() && value.find_first_of("{};") == std::string_view::npos &&
           value.find("/*") == std::string_view::npos && value.find("<!--") == std::string_view::npos &&
           value.find("-->") == std::string_view::npos;
}

} // namespace orvocss::lower
