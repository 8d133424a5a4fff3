#pragma once
#include <cstdint>
#include <string_view>

#include <orvocss/records.h>

#include "filter/io/record_staging_buffer.h"
#include "model/property_rows.h"
#include "model/stylesheet.h"

namespace orvo {

// One StyleRecord per distinct selector text, rule by rule in source order,
// appended to staging. Returns the number of records written.
std::uint32_t importStyles(Stylesheet &sheet, RecordStagingBuffer &staging);

// Whether a selector text's UTF-16 name, with its terminator, fits a
// record's 16-bit nameSize (32,766 characters of the ANSI code page); a
// text whose name does not makes no record.
bool nameFitsRecord(std::string_view text);

// The properties whose presence, without a display keyword, makes a style a
// table cell.
inline constexpr PropertySet tableCellProperties =
    propertiesWhere([](const PropertyRow &row) { return row.records == Records::TableCell; });

// What a "display" keyword gives a style: its Display record's code (0: the
// text is no display keyword, so it gives no Display record), whether the
// style is table-like, its kind, and whether the attribute groups follow.
struct DisplayChoice {
    std::uint32_t code;
    bool tableLike;
    std::uint16_t styleKind;
    bool groupsFollow;
};
// Inline: the import asks it for every style with a resolved declaration.
inline DisplayChoice displayChoiceOf(ValueId keyword)
{
    constexpr auto paragraph = ORVO_KIND_PARAGRAPH;
    switch (keyword) {
    case ValueId::Inline: return {ORVO_CODE_INLINE, false, ORVO_KIND_CHARACTER, true};
    case ValueId::Block: return {ORVO_CODE_BLOCK, false, paragraph, true};
    case ValueId::ListItem: return {ORVO_CODE_LIST_ITEM, false, paragraph, true};
    case ValueId::Table: return {ORVO_CODE_TABLE, true, paragraph, true};
    case ValueId::InlineTable: return {ORVO_CODE_INLINE_TABLE, true, paragraph, true};
    case ValueId::TableRow: return {ORVO_CODE_TABLE_ROW, true, paragraph, true};
    case ValueId::TableCell: return {ORVO_CODE_TABLE_CELL, true, paragraph, true};
    case ValueId::RunIn: return {ORVO_CODE_RUN_IN, false, ORVO_KIND_NONE, false};
    case ValueId::TableRowGroup: return {ORVO_CODE_TABLE_ROW_GROUP, false, ORVO_KIND_NONE, false};
    case ValueId::TableHeaderGroup: return {ORVO_CODE_TABLE_HEADER_GROUP, false, ORVO_KIND_NONE, false};
    case ValueId::TableFooterGroup: return {ORVO_CODE_TABLE_FOOTER_GROUP, false, ORVO_KIND_NONE, false};
    case ValueId::TableColumnGroup: return {ORVO_CODE_TABLE_COLUMN_GROUP, false, ORVO_KIND_NONE, false};
    case ValueId::TableColumn: return {ORVO_CODE_TABLE_COLUMN, false, ORVO_KIND_NONE, false};
    case ValueId::TableCaption: return {ORVO_CODE_TABLE_CAPTION, false, ORVO_KIND_NONE, false};
    case ValueId::NoneKeyword: return {ORVO_CODE_NONE, false, ORVO_KIND_NONE, false};
    default: return {0, false, paragraph, true};
    }
}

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
