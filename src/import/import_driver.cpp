// One StyleRecord per distinct selector text: the record's name is the text,
// its formatting what the style sheet resolves for that exact text, and the
// "display" value decides which attribute groups run.
#include "import/import_driver.h"

#include <limits>

#include "filter/filter_error.h"
#include "filter/platform/platform.h"
#include "import/box_mapping.h"
#include "import/character_mapping.h"
#include "import/mapping_context.h"
#include "import/paragraph_mapping.h"

namespace orvo {
namespace {

// nameSize is 16 bits: at most 32,766 characters and the terminator.
constexpr std::uint32_t largestNameSize = 0xFFFE;

// Converts the current name (zero-terminated, as every selector text is) to
// UTF-16 with its terminator. False when the result would not fit in
// nameSize; a failed conversion gives an empty name.
bool convertName(MappingContext &context, std::string_view text)
{
    // No character takes more than four bytes and each gives at least one
    // unit, so a text this long cannot fit and need not be converted.
    if (text.size() > 4 * (largestNameSize / 2))
        return false;
    const int capacity = static_cast<int>(2 * text.size() + 2);
    context.wideName.resize(static_cast<std::size_t>(capacity));
    int units = platform::ansiToWide(text.data(), -1, context.wideName.data(), capacity);
    if (units < 0)
        units = 0;
    context.wideName.resize(static_cast<std::size_t>(units));
    context.wideNameSize = static_cast<std::uint32_t>(units) * 2;
    return context.wideNameSize <= largestNameSize;
}

struct DisplayChoice {
    std::uint32_t code;   // 0: no Display record
    bool tableLike;
    std::uint16_t styleKind;
    bool groupsFollow;
};

// The properties whose presence, without a display keyword, makes a style a
// table cell.
constexpr PropertyId cellProperties[] = {
    PropertyId::BorderTopColor,    PropertyId::BorderTopStyle,    PropertyId::BorderTopWidth,
    PropertyId::BorderRightColor,  PropertyId::BorderRightStyle,  PropertyId::BorderRightWidth,
    PropertyId::BorderBottomColor, PropertyId::BorderBottomStyle, PropertyId::BorderBottomWidth,
    PropertyId::BorderLeftColor,   PropertyId::BorderLeftStyle,   PropertyId::BorderLeftWidth,
    PropertyId::PaddingTop,        PropertyId::PaddingRight,      PropertyId::PaddingBottom,
    PropertyId::PaddingLeft,       PropertyId::VerticalAlign,
};

DisplayChoice chooseDisplay(const MappingContext &context)
{
    constexpr auto paragraph = ORVO_KIND_PARAGRAPH;
    switch (context.keyword(PropertyId::Display)) {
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
    default:
        // No display keyword (absent, or not written in lower case; the
        // parser accepts no other keyword): cell properties make a cell.
        for (PropertyId property : cellProperties)
            if (!context.value(property).empty())
                return {ORVO_CODE_TABLE_CELL, true, paragraph, true};
        return {0, false, paragraph, true};
    }
}

} // namespace

bool styleExists(MappingContext &context)
{
    if (context.recordCount == 0)
        return false;
    return context.written.contains(context.wideName);
}

void beginStyle(MappingContext &context)
{
    ++context.recordCount;
    context.record.begin(context.wideName.data(), static_cast<std::uint16_t>(context.wideNameSize));
    context.written.insert(context.wideName);
}

void mapStyle(MappingContext &context)
{
    context.tableLike = false;
    context.sheet.resolveInto(context.name, context.resolved);
    context.style = &context.resolved;
    if (context.style->empty())
        return;

    const DisplayChoice display = chooseDisplay(context);
    auto &header = context.header();
    header.styleKind = display.styleKind;
    context.tableLike = display.tableLike;
    if (display.code != 0)
        context.record.appendValue(ORVO_ATTR_DISPLAY, display.code,
                                   display.tableLike ? ORVO_TABLE_DISPLAY_SIZE : ORVO_ATTR_SIZE);
    if (!display.groupsFollow)
        return;

    if (context.tableLike) {
        buildTableCellExtension(context);
        mapBoxRecords(context);
    }
    mapParagraphFormatting(context);
    mapListStyle(context);
    mapCharacterFormatting(context);
    mapPageBreaks(context);
    if (header.listLevel == 0) {
        header.listLevel = 1;
        header.paraValidFlags |= ORVO_PV_LIST_LEVEL;
    }
}

void importSelector(MappingContext &context, const Selector *selector)
{
    if (!selector)
        return;
    const std::string_view text = selector->text(); // zero-terminated
    context.setCurrentName(text);
    // A name too long for nameSize cannot be stored truthfully: no record.
    if (!convertName(context, text))
        return;
    if (styleExists(context))
        return;
    beginStyle(context);
    mapStyle(context);
    context.record.finish();
}

std::uint32_t importStyles(Stylesheet &sheet, RecordStagingBuffer &staging)
{
    MappingContext context(sheet, staging);
    std::size_t selectors = 0;
    for (const auto &rule : sheet.rules())
        selectors += rule->selectors().size();
    context.written.reserve(selectors); // at most one name per selector: no rehashing
    for (const auto &rule : sheet.rules())
        for (const auto &selector : rule->selectors())
            importSelector(context, selector.get());
    return context.recordCount;
}

} // namespace orvo
