// The conditions of @media and @supports, answered as a current desktop
// browser answers them for the chosen medium and viewport.
#pragma once

#include "css_syntax.h"
#include "value_lowering.h"

#include <string_view>

namespace orvocss::lower {

// A media query list (Media Queries Level 4, with the range syntax); an
// empty list matches. What the browser would not know makes a query false.
bool mediaQueryListMatches(const ComponentValues &prelude, const LowerOptions &options);

// An @supports condition: declarations, selector(), not / and / or.
bool supportsConditionHolds(const ComponentValues &prelude);

// Whether a current browser accepts the property with this value: known
// standard properties, custom properties and the -webkit- forms; never the
// -moz-, -ms- and -o- ones.
bool isSupportedDeclaration(std::string_view property, const ComponentValues &value);

} // namespace orvocss::lower
