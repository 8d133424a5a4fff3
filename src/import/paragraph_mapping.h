#pragma once
// Paragraph formatting: alignment, keep and break flags, widow control, line
// spacing, first-line indent, the border summary, white space, lists and the
// page-break records.
#include <array>
#include <cstdint>

#include "import/mapping_context.h"

namespace orvo {

// What the border declarations of a style come to.
struct BorderSummary {
    bool given = false;  // at least one side has a width of 0 or more
    std::array<std::int32_t, 4> widths{-1, -1, -1, -1}; // left, top, right, bottom; -1: no width declared
    std::uint32_t smallest = 0; // smallest width among the bordered sides
    std::uint32_t sides = 0;    // ORVO_BORDER_* side bits and the line bit
};

enum BorderSide : int { SideLeft = 0, SideTop = 1, SideRight = 2, SideBottom = 3 };

// Header paragraph fields; for a style that is not table-like also the
// first-line indent, the border summary and the box records; then WhiteSpace.
void mapParagraphFormatting(MappingContext &context);
BorderSummary analyseBorders(MappingContext &context);
void mapListStyle(MappingContext &context);
void mapPageBreaks(MappingContext &context);

} // namespace orvo
