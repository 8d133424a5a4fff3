#pragma once
// Colour names and colour text. The named-colour table holds the 147 CSS
// colour keywords and the 26 system colour names; the system colours are
// read once when the library is loaded.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace orvo {

// 0x00BBGGRR, or noColour.
using ColourValue = std::int32_t;
inline constexpr ColourValue noColour = -1;

// The stored "#rrggbb" text of a lower-case colour name, or null.
const char *findNamedColour(std::string_view lowerName);
// The lengths of the names: a text of another length is no colour name.
inline constexpr std::size_t shortestColourName = 3;
inline constexpr std::size_t longestColourName = 20;

// The value of a colour text ("#rgb", "#rrggbb", a name in any case,
// "rgb(r,g,b)" with optional percentages), or noColour.
ColourValue parseColour(std::string_view text);

// "#rrggbb" of the current system colour with this index.
std::string systemColourText(int index);

} // namespace orvo
