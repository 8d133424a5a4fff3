#pragma once
// Synthetic StyleDataBlocks for the export series: a default style, then
// paragraph and character styles in base chains a few styles deep, with
// fonts, sizes, colours, indents and spacing that vary from style to style
// so that the reduction keeps some fields and clears others.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvo::bench {

// The block's bytes (styleCount at most 65535: the table counts in 16 bits).
std::vector<std::uint8_t> generateStyleBlock(std::size_t styles);

} // namespace orvo::bench
