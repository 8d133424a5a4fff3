#pragma once
// The readable form of style records that `orvocss import` prints: per record
// its name and kind, every header field that is set with its value and what
// it means, the valid-flag bits by name, and each attribute record by kind
// with its amount and unit.
#include <string>
#include <vector>

#include "style_records.h"

namespace orvotool {

std::string describeStyles(const std::vector<StyleEntry> &styles);
std::string describeStyle(const StyleEntry &style, std::size_t position, const std::vector<StyleEntry> &all);

// 240 twips -> "12pt"; -30 -> "-1.5pt".
std::string twipsAsPoints(long twips);
// 0x00BBGGRR -> "#RRGGBB".
std::string colourAsCss(std::uint32_t colour);

} // namespace orvotool
