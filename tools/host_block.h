#pragma once
// A StyleDataBlock built the way a host builds one for Orvo_Export: format
// version 1510, one section of type 2, then a style table that holds the
// records in the given order (parentIndex counts positions in it, from 1).
// A record whose listType is 0 without the listType bit of paraValidFlags
// (what the import writes for a style without a list) is stored with
// listType 1, "no list", as a host stores it.
#include <cstdint>
#include <string>
#include <vector>

#include "style_records.h"

namespace orvotool {

constexpr std::uint16_t hostFormatVersion = 1510;

std::vector<std::uint8_t> buildHostBlock(const std::vector<StyleEntry> &styles);

// The style records of a StyleDataBlock, found as the filter finds them
// (through the extra items or the sections). Throws ToolError, its message
// starting with origin, when the block is malformed.
std::vector<StyleEntry> readHostBlock(const std::vector<std::uint8_t> &block,
                                      const std::string &origin = "malformed style data block");

} // namespace orvotool
