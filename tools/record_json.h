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

// The same document in pieces, so that a long list can be written one style
// at a time: the start, each style (first: the first of the list), the end
// (empty: the list had no style).
inline std::string jsonDocumentStart() { return "{\n  \"styles\": ["; }
std::string jsonStyle(const StyleEntry &style, bool first);
std::string jsonDocumentEnd(bool empty);

// Throws ToolError naming fileName and the offending field.
std::vector<StyleEntry> stylesFromJson(std::string_view text, std::string_view fileName);

} // namespace orvotool
