#include "import/box_mapping.h"

#include <array>

#include "import/character_mapping.h"
#include "import/lengths.h"
#include "import/paragraph_mapping.h"
#include "model/property_rows.h"

namespace orvo {
namespace {

// A width-like length: absolute as twips, em and percent as the bare number
// in percent. False for anything else or a negative amount.
bool widthLike(std::string_view text, bool emAllowed, std::uint32_t &code, std::int32_t &amount)
{
    const LengthValue length = parseLength(text);
    if (isAbsolute(length.unit)) {
        code = ORVO_CODE_TWIPS;
        amount = toTwips(length.number, length.unit);
    } else if (length.unit == LengthUnit::Percent || (emAllowed && length.unit == LengthUnit::Em)) {
        code = ORVO_CODE_PERCENT;
        amount = truncToInt32(length.number);
    } else {
        return false;
    }
    return amount >= 0;
}

void appendWidthLike(MappingContext &context, PropertyId property, std::uint32_t kind)
{
    const std::string_view text = context.value(property);
    std::uint32_t code;
    std::int32_t amount;
    if (!text.empty() && widthLike(text, true, code, amount))
        context.record.appendMeasure(kind, code, amount);
}

// Every property the box records read. Without one of them a style that is
// not table-like gets no box record and no header field from them, and most
// styles set none: one test of the set spares the dozen lookups.
constexpr PropertySet boxProperties = propertiesMappedBy(ImportGroup::Box);

constexpr PropertySet marginProperties{PropertyId::MarginLeft, PropertyId::MarginTop, PropertyId::MarginRight,
                                       PropertyId::MarginBottom};
constexpr PropertySet offsetProperties{PropertyId::Top, PropertyId::Right, PropertyId::Bottom, PropertyId::Left};

// Twips of an absolute length, -1 for anything else.
std::int32_t absoluteOrUnset(const LengthValue &length)
{
    return isAbsolute(length.unit) ? toTwips(length.number, length.unit) : -1;
}

// The value of the last declaration of the property whose value is not
// empty, or the empty text.
std::string_view lastGivenValue(MappingContext &context, PropertyId property)
{
    const DeclarationRefs &declarations = context.declarations();
    for (auto at = declarations.rbegin(); at != declarations.rend(); ++at)
        if ((*at)->property() == property && !(*at)->value().empty())
            return (*at)->value();
    return {};
}

} // namespace

void mapMargins(MappingContext &context)
{
    if (context.resolved.empty())
        return;
    // Most styles declare no margin: the four unknown sides agree and reach
    // nothing but the MarginAll record of a table-like style.
    if (!context.anySet(marginProperties)) {
        if (context.tableLike)
            context.record.appendMeasure(ORVO_ATTR_MARGIN_ALL, ORVO_CODE_TWIPS, -1);
        return;
    }
    std::array<LengthValue, 4> sides; // left, top, right, bottom
    sides.fill(LengthValue{-1, LengthUnit::None});
    // The last declaration of each side counts, whatever its value.
    static constexpr PropertyId sideProperties[4] = {PropertyId::MarginLeft, PropertyId::MarginTop,
                                                     PropertyId::MarginRight, PropertyId::MarginBottom};
    for (int side = SideLeft; side <= SideBottom; ++side)
        if (context.has(sideProperties[side]))
            sides[side] = parseLength(context.value(sideProperties[side]));

    bool agree = true;
    for (int side = SideTop; side <= SideBottom; ++side)
        agree = agree && sides[side].number == sides[SideLeft].number && sides[side].unit == sides[SideLeft].unit;

    std::array<std::int32_t, 4> twips;
    for (int side = SideLeft; side <= SideBottom; ++side)
        twips[side] = absoluteOrUnset(sides[side]);

    static constexpr std::uint32_t kinds[4] = {ORVO_ATTR_MARGIN_LEFT, ORVO_ATTR_MARGIN_TOP, ORVO_ATTR_MARGIN_RIGHT,
                                               ORVO_ATTR_MARGIN_BOTTOM};
    if (agree) {
        // Said once for all four sides, even when no margin is known.
        if (context.tableLike)
            context.record.appendMeasure(ORVO_ATTR_MARGIN_ALL, ORVO_CODE_TWIPS, twips[SideLeft]);
    } else {
        for (int side = SideLeft; side <= SideBottom; ++side)
            if (twips[side] >= 0)
                context.record.appendMeasure(kinds[side], ORVO_CODE_TWIPS, twips[side]);
    }

    // Agreeing or not, every side with a usable margin reaches the header.
    auto &header = context.header();
    const auto store = [&](std::int32_t value, int which) {
        const auto v = static_cast<std::int16_t>(value);
        switch (which) {
        case SideLeft: header.leftIndent = v; header.paraValidFlags |= ORVO_PV_LEFT_INDENT; break;
        case SideTop: header.spaceBefore = v; header.paraValidFlags |= ORVO_PV_SPACE_BEFORE; break;
        case SideRight: header.rightIndent = v; header.paraValidFlags |= ORVO_PV_RIGHT_INDENT; break;
        case SideBottom: header.spaceAfter = v; header.paraValidFlags |= ORVO_PV_SPACE_AFTER; break;
        }
    };
    for (int side = SideLeft; side <= SideBottom; ++side)
        if (twips[side] >= 0)
            store(twips[side], side);
}

void mapWidth(MappingContext &context) { appendWidthLike(context, PropertyId::Width, ORVO_ATTR_WIDTH); }

void mapHeight(MappingContext &context)
{
    const std::string_view text = context.value(PropertyId::Height);
    std::uint32_t code;
    std::int32_t amount;
    if (!text.empty() && text != "auto" && widthLike(text, false, code, amount))
        context.record.appendMeasure(ORVO_ATTR_HEIGHT, code, amount);
}

void mapPosition(MappingContext &context)
{
    std::uint32_t code;
    switch (context.keyword(PropertyId::Position)) {
    case ValueId::Static: code = ORVO_CODE_STATIC; break;
    case ValueId::Relative: code = ORVO_CODE_RELATIVE; break;
    case ValueId::Absolute: code = ORVO_CODE_ABSOLUTE; break;
    case ValueId::Fixed: code = ORVO_CODE_FIXED; break;
    default: return;
    }
    context.record.appendValue(ORVO_ATTR_POSITION, code);
}

void mapOffsets(MappingContext &context)
{
    if (!context.anyGiven(offsetProperties))
        return;
    appendWidthLike(context, PropertyId::Top, ORVO_ATTR_OFFSET_TOP);
    appendWidthLike(context, PropertyId::Right, ORVO_ATTR_OFFSET_RIGHT);
    appendWidthLike(context, PropertyId::Bottom, ORVO_ATTR_OFFSET_BOTTOM);
    appendWidthLike(context, PropertyId::Left, ORVO_ATTR_OFFSET_LEFT);
}

void mapFloat(MappingContext &context)
{
    const ValueId side = context.keyword(PropertyId::Float);
    if (side == ValueId::Left)
        context.record.appendValue(ORVO_ATTR_FLOAT, ORVO_CODE_LEFT);
    else if (side == ValueId::Right)
        context.record.appendValue(ORVO_ATTR_FLOAT, ORVO_CODE_RIGHT);
}

void mapBoxRecords(MappingContext &context)
{
    // A table-like style writes its MarginAll record even with no margin.
    if (!context.tableLike && !context.anySet(boxProperties))
        return;
    mapMargins(context);
    mapWidth(context);
    mapHeight(context);
    mapPosition(context);
    mapOffsets(context);
    mapFloat(context);
}

void buildTableCellExtension(MappingContext &context)
{
    // Filled where it goes: nothing else is appended until it is done.
    OrvoTableCellExtension &cell = context.record.appendInPlace<OrvoTableCellExtension>();
    cell.cellPaddingLeft = 30;
    cell.cellPaddingRight = 30;
    cell.cellBackColor = ORVO_BACK_COLOR_UNSET;

    const BorderSummary borders = analyseBorders(context);
    if (borders.given) {
        const auto border = [&](int side, std::uint32_t bit) -> bool {
            if (borders.widths[side] <= 0)
                return false;
            cell.cellValidFlags |= bit;
            return true;
        };
        if (border(SideLeft, ORVO_CELL_BORDER_LEFT))
            cell.cellBorderLeft = static_cast<std::int16_t>(borders.widths[SideLeft]);
        if (border(SideTop, ORVO_CELL_BORDER_TOP))
            cell.cellBorderTop = static_cast<std::int16_t>(borders.widths[SideTop]);
        if (border(SideRight, ORVO_CELL_BORDER_RIGHT))
            cell.cellBorderRight = static_cast<std::int16_t>(borders.widths[SideRight]);
        if (border(SideBottom, ORVO_CELL_BORDER_BOTTOM))
            cell.cellBorderBottom = static_cast<std::int16_t>(borders.widths[SideBottom]);
    }

    std::uint32_t colour;
    if (readColour(context, PropertyId::BackgroundColor, colour)) {
        cell.cellBackColor = colour;
        cell.cellValidFlags |= ORVO_CELL_BACK_COLOR;
    }

    const ValueId align = context.keyword(PropertyId::VerticalAlign);
    cell.cellVerticalAlign = align == ValueId::Middle ? 1 : align == ValueId::Bottom ? 2 : 0;
    cell.cellValidFlags |= ORVO_CELL_VERTICAL_ALIGN;

    // The last declaration of each side with a value that is not empty
    // counts. That is the resolved value unless the last one is empty.
    std::array<std::int32_t, 4> padding{-1, -1, -1, -1}; // left, top, right, bottom
    static constexpr PropertyId paddingProperties[4] = {PropertyId::PaddingLeft, PropertyId::PaddingTop,
                                                        PropertyId::PaddingRight, PropertyId::PaddingBottom};
    for (int side = SideLeft; side <= SideBottom; ++side) {
        const PropertyId property = paddingProperties[side];
        if (!context.has(property))
            continue;
        std::string_view value = context.value(property);
        if (value.empty())
            value = lastGivenValue(context, property);
        if (!value.empty())
            padding[side] = absoluteOrUnset(parseLength(value));
    }
    if (padding[SideLeft] >= 0) {
        cell.cellPaddingLeft = static_cast<std::int16_t>(padding[SideLeft]);
        cell.cellValidFlags |= ORVO_CELL_PADDING_LEFT;
    }
    if (padding[SideTop] >= 0) {
        cell.cellPaddingTop = static_cast<std::int16_t>(padding[SideTop]);
        cell.cellValidFlags |= ORVO_CELL_PADDING_TOP;
    }
    if (padding[SideRight] >= 0) {
        cell.cellPaddingRight = static_cast<std::int16_t>(padding[SideRight]);
        cell.cellValidFlags |= ORVO_CELL_PADDING_RIGHT;
    }
    if (padding[SideBottom] >= 0) {
        cell.cellPaddingBottom = static_cast<std::int16_t>(padding[SideBottom]);
        cell.cellValidFlags |= ORVO_CELL_PADDING_BOTTOM;
    }
}

} // namespace orvo
