#pragma once
#include <cstdint>

#include "filter/record_staging_buffer.h"
#include "model/stylesheet.h"

namespace orvo {

// One StyleRecord per distinct selector text, rule by rule in source order,
// appended to staging. Returns the number of records written.
std::uint32_t importStyles(Stylesheet &sheet, RecordStagingBuffer &staging);

// The properties whose presence, without a display keyword, makes a style a
// table cell.
inline constexpr PropertySet tableCellProperties{
    PropertyId::BorderTopColor,    PropertyId::BorderTopStyle,    PropertyId::BorderTopWidth,
    PropertyId::BorderRightColor,  PropertyId::BorderRightStyle,  PropertyId::BorderRightWidth,
    PropertyId::BorderBottomColor, PropertyId::BorderBottomStyle, PropertyId::BorderBottomWidth,
    PropertyId::BorderLeftColor,   PropertyId::BorderLeftStyle,   PropertyId::BorderLeftWidth,
    PropertyId::PaddingTop,        PropertyId::PaddingRight,      PropertyId::PaddingBottom,
    PropertyId::PaddingLeft,       PropertyId::VerticalAlign,
};

// The steps of importStyles, on the state of one import.
struct MappingContext;
// Whether a record with the current wide name was already written.
bool styleExists(MappingContext &context);
// Starts the record of the current name: header and UTF-16 name.
void beginStyle(MappingContext &context);
// The display dispatch and the attribute groups, for the current name's
// resolved style (context.resolved), which is not empty.
void mapStyle(MappingContext &context);

} // namespace orvo
