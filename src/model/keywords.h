#pragma once
// Property names and value keywords as small numbers. The lists live in
// properties.list and values.list; the build generates the enumerations
// PropertyId and ValueId (property_ids.h, value_ids.h) and the id-ordered
// names from them, and keyword_index.h indexes those names.
//
// Enumerator names are the CSS text in upper camel case, split at "-":
// "background-color" -> PropertyId::BackgroundColor, "z-index" -> ZIndex,
// "-konq-center" -> ValueId::KonqCenter, "x-small" -> XSmall; keywords that
// start with a digit get an N: "700" -> ValueId::N700. 0 is None in both, so
// the keyword "none" is ValueId::NoneKeyword.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "model/property_ids.h" // generated: enum class PropertyId : std::int16_t
#include "model/value_ids.h"    // generated: enum class ValueId : std::int16_t

namespace orvo {

// What properties.list says of a property: its name, id, initial value ("",
// where none is given) and whether it is inherited (0 or 1). The build
// writes one initialiser per property, in id order, to property_entries.inc.
struct PropertyEntry {
    const char *name;
    std::int32_t id; // a PropertyId
    const char *initialValue;
    std::int64_t inherited;
};

// Property names match without regard to ASCII case.
PropertyId propertyIdOf(std::string_view name);
// The same for a name made only of the bytes a name keeps (ASCII letters,
// digits, "-" and "*"), as the declaration parser cuts them: lowering such a
// name takes no test per byte. Any other byte may give a wrong id.
PropertyId propertyIdOfNameBytes(std::string_view name);
// (keyword_index.h has the same for a name followed by bytes that may be
// read too, inline for the declaration parser.)
// Keywords match exactly (callers lower the text first where they accept case).
ValueId valueIdOf(std::string_view text);
// The same as valueIdOf on a lowered copy of the text (ASCII letters).
ValueId valueIdOfAnyCase(std::string_view text);
// Null for an id that no property has.
const char *propertyNameOf(PropertyId id);
// Null for an id that no keyword has.
const char *valueNameOf(ValueId id);

inline constexpr int propertyCount = 102;
inline constexpr int valueCount = 173;

// The lengths of the names in each list (checked against the lists where
// the lookups are made): a text of another length is in neither.
inline constexpr std::size_t shortestPropertyName = 3;
inline constexpr std::size_t longestPropertyName = 21;
inline constexpr std::size_t shortestValueName = 3;
inline constexpr std::size_t longestValueName = 20;

} // namespace orvo
