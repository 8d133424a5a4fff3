// One physical property's value lowered for the filter: the single
// properties item by item, the shorthands the filter expands (box sides,
// borders, font, list-style, background) and the properties of today that
// the filter has under another name (break-before, text-decoration-line ...).
#pragma once

#include "filter_properties.h"
#include "value_items.h"
#include "value_lowering.h"

#include <string>
#include <string_view>
#include <vector>

namespace orvocss::lower {

// Appends the declarations that the value gives for the property (a lower-
// case name). False with a reason when nothing of it can be kept.
bool lowerPhysical(std::string_view name, ItemSpan items, const ItemContext &context,
                   std::vector<LoweredDeclaration> &out, std::string &reason);

// The same for one of the filter's properties, found already.
bool lowerPhysical(const FilterProperty &property, ItemSpan items, const ItemContext &context,
                   std::vector<LoweredDeclaration> &out, std::string &reason);

// Whether the lower-case name is one of today's properties that are written
// as one of the filter's (break-before as page-break-before ...).
bool isMappedProperty(std::string_view name);

// The box rule: which of one to four values each side (top, right, bottom,
// left) takes.
const ComponentValue *sideValue(ItemSpan items, int side);

} // namespace orvocss::lower
