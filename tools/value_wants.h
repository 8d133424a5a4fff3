#pragma once
// What a property's value test wants, in words, for `--explain`: "takes a
// length, which needs a unit: pt, px, ...". The words are found by asking the
// filter's own value test about sample values (every keyword, a number in
// each unit, a whole number, a colour), so they say what the test does and
// cannot drift from it.
#include <string>
#include <string_view>

namespace orvotool {

// For a property the filter knows, e.g. "\"margin-top\" takes a length, which
// needs a unit: ..."; empty for a name that is no property.
std::string valueTestWants(std::string_view property);

} // namespace orvotool
