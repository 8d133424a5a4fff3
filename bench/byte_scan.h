#pragma once
// The floor the import is measured against: one pass over the text, one byte
// at a time, finding the rule boundaries the way a scanner must (comments
// skipped, braces counted). It builds nothing.
#include <cstddef>
#include <string_view>

namespace orvo::bench {

// The number of blocks closed.
std::size_t byteScan(std::string_view text);

} // namespace orvo::bench
