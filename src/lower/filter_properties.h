// The filter's properties as the lowering sees them: every name of the
// filter's own property list (src/model/properties.list, read through the
// generated id enumeration and name list), each with the way the lowering
// writes a value the filter takes for it. What the filter takes comes from
// the filter's property rows (model/property_rows.h); the grammar adds what
// only the lowering needs to know, such as the font-size keywords it writes
// as px.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "model/keywords.h"
#include "model/property_set.h"
#include "model/property_ids.h"
#include "model/value_ids.h"

namespace orvocss::lower {

enum class ValueGrammar : std::uint8_t {
    Unused,         // the filter takes no value: background-image, content, cursor ...
    Length,         // a length or percentage: margins, paddings, width, text-indent ...
    LengthOrAuto,   // top, right, bottom, left, height
    LengthOrNormal, // letter-spacing, word-spacing
    LineHeight,     // "normal" or a length; a number becomes a percentage
    FontSize,       // a length; size keywords become px
    BorderWidth,    // "thin", "medium", "thick" or a length
    Colour,         // colour, background-color, border-*-color ...
    OutlineColour,  // a colour or "invert"
    Keywords,       // one of the property's keywords
    Digits,         // orphans, widows: a non-negative integer
    ZIndex,         // a non-negative integer or "auto"
    FontWeight,     // keywords and 100 ... 900
    FontFamily,     // the first family counts
    Anything,       // quotes
    TextDecoration, // "underline", "line-through", "none" are kept
    BoxSides,       // margin, padding, border-width, -style, -color: 1 to 4 sides
    Border,         // border, border-top, -right, -bottom, -left
    Font,           // the font shorthand
    ListStyle,      // list-style
    Background,     // background: its colour counts
    Outline,        // outline: the filter takes only its longhands
};

struct FilterProperty {
    orvo::PropertyId id = orvo::PropertyId::None;
    std::string_view name; // lower case
    ValueGrammar grammar = ValueGrammar::Unused;
    // The keywords of the filter's value test for the property (none for a
    // shorthand). BoxSides: the grammar of each side's longhand.
    orvo::KeywordSet keywords{};
    ValueGrammar sideGrammar = ValueGrammar::Unused;
    // BoxSides: the longhands of the sides top, right, bottom and left.
    std::array<orvo::PropertyId, 4> sides{};
};

// The entry for a property name, in any ASCII case (the lookup lowers it),
// or null for a name that is not in the filter's list.
const FilterProperty *findFilterProperty(std::string_view name);
const FilterProperty &filterProperty(orvo::PropertyId id);

// The filter's own entry for a lower-case property name (its initial value
// and whether it is inherited), or null.
const orvo::PropertyEntry *findModelEntry(std::string_view lowerName);

// Whether the lower-case word is one of the keywords of the property.
bool takesKeyword(const FilterProperty &property, std::string_view lowerWord);

// The text of a keyword id, as the filter's keyword list spells it.
std::string_view keywordText(orvo::ValueId id);

} // namespace orvocss::lower
