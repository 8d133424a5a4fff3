#pragma once
// Colour names and colour text. The named-colour table holds the 147 CSS
// colour keywords and the 26 system colour names; the system colours are
// read once when the library is loaded.
#include <cstdint>
#include <string>
#include <string_view>

namespace orvo {

// 0x00BBGGRR, or noColour.
using ColourValue = std::int32_t;
inline constexpr ColourValue noColour = -1;

// The stored "#rrggbb" text of a lower-case colour name, or null.
const char *findNamedColour(std::string_view lowerName);

// The value of a colour text ("#rgb", "#rrggbb", a name in any case,
// "rgb(r,g,b)" with optional percentages), or noColour.
ColourValue parseColour(std::string_view text);

// "#rrggbb" of the current system colour with this index.
std::string systemColourText(int index);

} // namespace orvo
