#pragma once
// Generic font families and border-width keywords.
#include <string_view>

namespace orvo {

// The face name for "serif", "sans-serif", "cursive", "fantasy" or
// "monospace" (exact), else null.
const char *faceForGenericFamily(std::string_view name);

// 2, 4, 6 pixels for "thin", "medium", "thick" in any case; 0 otherwise.
int borderWidthOf(std::string_view text);

} // namespace orvo
