// Which lowered rules need a "display: block" of their own. The filter
// takes a style that sets a border, a padding or a vertical alignment but
// no display for a table cell, whose borders it keeps only in the cell's
// extension. In today's sheets such a style is nearly always a block box
// (".callout", ".card", "div.panel"), so the lowering states the display
// that a browser gives the element.
#pragma once

#include <string_view>

namespace orvocss::lower {

// A property after which the filter guesses a table cell when the style
// has no display: a border side's width, style or colour (or a shorthand
// of them), a padding, or vertical-align.
bool suggestsTableCell(std::string_view property);

// True when the element that the selector's subject names is displayed as
// a block by a browser's own style: a subject without a type selector (a
// class, an id) or one of the block elements. Table parts, inline
// elements, list items and pseudo-elements are not.
bool subjectIsBlockBox(std::string_view selector);

} // namespace orvocss::lower
