#include "import/list_size_bound.h"

#include <algorithm>
#include <array>

#include <orvocss/records.h>

namespace orvo {
namespace {

// The most that one declaration of each property adds to a record of any
// name it applies to. Every attribute record stems from a declaration of its
// name: a margin side, a width-like length, a keyword. A Display record (52
// bytes with its table-cell extension) and the MarginAll record of a
// table-like style stem from "display" or from one of the properties that
// make a style a table cell; these are counted once per rule.
constexpr std::uint32_t measureBytes = ORVO_MEASURE_SIZE;
constexpr std::uint32_t valueBytes = ORVO_ATTR_SIZE;
constexpr std::uint32_t displayBytes = ORVO_TABLE_DISPLAY_SIZE + ORVO_MEASURE_SIZE;

struct PropertyBytes {
    std::array<std::uint8_t, propertyCount + 1> bytes{};
    std::array<bool, propertyCount + 1> display{};
};

constexpr PropertyBytes makePropertyBytes()
{
    PropertyBytes table;
    const auto set = [&](PropertyId id, std::uint32_t bytes) { table.bytes[static_cast<int>(id)] = bytes; };
    for (PropertyId id : {PropertyId::MarginLeft, PropertyId::MarginTop, PropertyId::MarginRight,
                          PropertyId::MarginBottom, PropertyId::Width, PropertyId::Height, PropertyId::Top,
                          PropertyId::Right, PropertyId::Bottom, PropertyId::Left, PropertyId::TextIndent,
                          PropertyId::FontSize})
        set(id, measureBytes);
    for (PropertyId id : {PropertyId::Position, PropertyId::Float, PropertyId::WhiteSpace,
                          PropertyId::PageBreakBefore, PropertyId::PageBreakAfter})
        set(id, valueBytes);
    for (PropertyId id :
         {PropertyId::Display, PropertyId::BorderTopColor, PropertyId::BorderTopStyle, PropertyId::BorderTopWidth,
          PropertyId::BorderRightColor, PropertyId::BorderRightStyle, PropertyId::BorderRightWidth,
          PropertyId::BorderBottomColor, PropertyId::BorderBottomStyle, PropertyId::BorderBottomWidth,
          PropertyId::BorderLeftColor, PropertyId::BorderLeftStyle, PropertyId::BorderLeftWidth,
          PropertyId::PaddingTop, PropertyId::PaddingRight, PropertyId::PaddingBottom, PropertyId::PaddingLeft,
          PropertyId::VerticalAlign})
        table.display[static_cast<int>(id)] = true;
    return table;
}

constexpr PropertyBytes propertyBytes = makePropertyBytes();

// nameSize is 16 bits: a name that would need more gives no record.
constexpr std::uint64_t largestNameSize = 0xFFFE;

// What the declarations of one rule can add to a record.
std::uint64_t attributeBound(const DeclarationList &declarations)
{
    static_assert(propertyCount < 128);
    std::uint64_t seen[2] = {}; // a property declared twice still gives one record
    bool display = false;
    std::uint64_t bytes = 0;
    for (const auto &declaration : declarations) {
        const int id = static_cast<int>(declaration->property());
        if (id <= 0 || id > propertyCount)
            continue;
        const std::uint64_t bit = std::uint64_t{1} << (id % 64);
        if (seen[id / 64] & bit)
            continue;
        seen[id / 64] |= bit;
        bytes += propertyBytes.bytes[id];
        display = display || propertyBytes.display[id];
    }
    return bytes + (display ? displayBytes : 0);
}

} // namespace

std::uint64_t listSizeBound(const Stylesheet &sheet)
{
    std::uint64_t bytes = ORVO_LIST_HEADER_SIZE;
    for (const auto &rule : sheet.rules()) {
        const SelectorList &selectors = rule->selectors();
        if (selectors.empty())
            continue;
        const std::uint64_t attributes = attributeBound(rule->declarations());
        for (const auto &selector : selectors) {
            // No character gives more than one UTF-16 unit; the terminator adds one.
            const std::uint64_t nameSize = 2 * (std::uint64_t{selector->text().size()} + 1);
            bytes += ORVO_RECORD_HEADER_SIZE + std::min(nameSize, largestNameSize) + attributes;
        }
    }
    return bytes;
}

} // namespace orvo
