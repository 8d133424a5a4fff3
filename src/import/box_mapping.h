#pragma once
// The box of a style: margins (into the indents and spacing, and into margin
// records), width, height, position, the four offsets and float; for a
// table-like style also the TableCellExtension after its Display record.
#include "import/mapping_context.h"

namespace orvo {

// mapMargins, mapWidth, mapHeight, mapPosition, mapOffsets, mapFloat.
void mapBoxRecords(MappingContext &context);

void mapMargins(MappingContext &context);
void mapWidth(MappingContext &context);
void mapHeight(MappingContext &context);
void mapPosition(MappingContext &context);
void mapOffsets(MappingContext &context);
void mapFloat(MappingContext &context);

// Per-side borders and padding, background colour and vertical alignment,
// appended as the 32 bytes that follow a 52-byte Display record.
void buildTableCellExtension(MappingContext &context);

} // namespace orvo
