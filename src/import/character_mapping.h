#pragma once
// Character formatting: font face, size, weight, style, decoration and the
// two colours, into the header's character fields (and, for a relative font
// size, one FontSizeRelative record).
#include <cstdint>
#include <string_view>

#include "import/mapping_context.h"

namespace orvo {

void mapCharacterFormatting(MappingContext &context);

// Fills fontName (ANSI, at most 32 bytes) and fontNameWide (at most 32 UTF-16
// units), both zero-filled and without a terminator when full.
void setFontName(MappingContext &context, std::string_view face);

// The colour of the property's value when it is not empty and parseColour
// reads it.
bool readColour(MappingContext &context, PropertyId property, std::uint32_t &colour);

} // namespace orvo
