// One item of a value (a single component value) lowered for one property
// of the filter: the shared step under the single properties and the
// shorthands.
#pragma once

#include "ascii_text.h"
#include "css_syntax.h"
#include "filter_properties.h"
#include "lengths_and_maths.h"

#include <array>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace orvocss::lower {

struct ItemContext {
    LengthContext lengths;
    const std::optional<std::string> *currentColour = nullptr; // the element's own colour, if known
};

// The non-blank component values of a value, in order: held as Items, seen
// as an ItemSpan.
using Items = std::vector<const ComponentValue *>;
using ItemSpan = std::span<const ComponentValue *const>;

// Room for the items of a value: on the stack for the few that nearly every
// value has, else on the heap.
struct ItemBuffer {
    std::array<const ComponentValue *, 16> held;
    Items spilled;
};
ItemSpan collectItems(const ComponentValues &values, ItemBuffer &buffer);

// Runs of items separated by top-level commas (font families, background
// layers): views of the items.
std::vector<ItemSpan> splitAtCommas(ItemSpan items);

// Inline: the lowering asks these of nearly every item, often several times.
inline bool isTokenOf(const ComponentValue &v, TokenType type) {
    return v.kind == ComponentValue::Kind::Token && v.token.type == type;
}
inline bool isDelimOf(const ComponentValue &v, char c) {
    return isTokenOf(v, TokenType::Delim) && v.token.value().size() == 1 && v.token.value()[0] == c;
}
inline bool isIdentOf(const ComponentValue &v, std::string_view lowerWord) {
    return isTokenOf(v, TokenType::Ident) && equalsLower(v.token.value(), lowerWord);
}

// Today's keyword (lower case) as the keyword the filter has for it for
// the property ("flex" is "block" for display), else the word itself.
std::string_view aliasedKeyword(const FilterProperty &property, std::string_view lowerWord);

// Sets text to the parts one after another, with room made once (reasons
// are written for every value that is dropped).
void assignText(std::string &text, std::initializer_list<std::string_view> parts);

// Appends the item as the filter takes it for the property, whose grammar
// is the given one (a shorthand's side grammar, for example). False with a
// reason for an item that the filter cannot take or that does not convert.
bool lowerItem(const FilterProperty &property, ValueGrammar grammar, const ComponentValue &item,
               const ItemContext &context, std::string &out, std::string &reason);

} // namespace orvocss::lower
