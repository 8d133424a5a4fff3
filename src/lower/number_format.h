// Numbers as the filter reads them: plain decimal, no exponent, no "+",
// at most four decimals (1/10000 px is far below a twip), trailing zeros
// and a trailing "." trimmed, and never "-0".
#pragma once

#include <string>

namespace orvocss::lower {

// The largest magnitude a lowered value may have. Beyond it the filter's
// conversion to twips could overflow, so callers drop such values.
inline constexpr double largestWrittenNumber = 1e7;

// Appends v (|v| <= largestWrittenNumber, not NaN) to out.
void appendNumber(std::string &out, double v);

} // namespace orvocss::lower
