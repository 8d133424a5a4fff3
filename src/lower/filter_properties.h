// What the filter's dialect can take: the properties whose values it reads
// into a record (those it always rejects are left out), and value texts
// that its byte scanner reads as one value.
#pragma once

#include <string_view>

namespace orvocss::lower {

bool filterUsesProperty(std::string_view property);

// False for a value with a byte that would end the declaration or the
// block in the filter's scanner, or open a comment there.
bool filterCanReadValue(std::string_view value);

} // namespace orvocss::lower
