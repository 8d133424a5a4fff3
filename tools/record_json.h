#pragma once
// Style records as JSON (the schema is described in docs/json-schema.md):
//   { "styles": [ { "name": ..., <header fields by their layout names>,
//                   "attributes": [ { "attrKind": ..., "attrCode": ... } ] } ] }
// Output holds every header field; input may leave any out.
#include <string>
#include <string_view>
#include <vector>

#include "style_records.h"

namespace orvotool {

// Pretty-printed UTF-8 JSON, ending in a newline.
std::string stylesToJson(const std::vector<StyleEntry> &styles);

// Throws ToolError naming fileName and the offending field.
std::vector<StyleEntry> stylesFromJson(std::string_view text, std::string_view fileName);

} // namespace orvotool
