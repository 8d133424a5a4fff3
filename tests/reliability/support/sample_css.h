#pragma once
// Realistic inputs shared by the sweeps and the concurrency test.
#include <cstddef>
#include <string>

#include "host_blocks.h"

namespace orvo::rel {

// A hand-written style sheet touching every property group the import maps
// (fonts, colours, decoration, alignment, indents, margins, line height,
// borders, padding, lists, page breaks, widows, white space, display,
// position, size, float), comments, at-rules and malformed parts, followed
// by `extraRules` generated rules so the records outgrow one staging batch.
std::string realisticCss(std::size_t extraRules = 0);

// The realistic block with its styles repeated `copies` times under new
// names (parent indices moved along), so the text needs several flushes.
BlockSpec largeBlockSpec(std::size_t copies);

} // namespace orvo::rel
