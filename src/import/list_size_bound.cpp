#include "import/list_size_bound.h"

#include <algorithm>
#include <array>
#include <vector>

#include <orvocss/records.h>

#include "import/import_driver.h"

namespace orvo {
namespace {

// The most that one declaration of each property adds to a record of any
// name it applies to. Every attribute record stems from a declaration of its
// name: a margin side, a width-like length, a keyword. A Display record (52
// bytes with its table-cell extension) and the MarginAll record of a
// table-like style stem from "display" or from one of the properties that
// make a style a table cell; these are counted once per name.
constexpr std::uint32_t measureBytes = ORVO_MEASURE_SIZE;
constexpr std::uint32_t valueBytes = ORVO_ATTR_SIZE;
constexpr std::uint32_t displayBytes = ORVO_TABLE_DISPLAY_SIZE + ORVO_MEASURE_SIZE;

// What one declaration of a property can add to a record.
constexpr std::array<std::uint8_t, propertyCount + 1> propertyBytes = [] {
    std::array<std::uint8_t, propertyCount + 1> bytes{};
    for (PropertyId id : {PropertyId::MarginLeft, PropertyId::MarginTop, PropertyId::MarginRight,
                          PropertyId::MarginBottom, PropertyId::Width, PropertyId::Height, PropertyId::Top,
                          PropertyId::Right, PropertyId::Bottom, PropertyId::Left, PropertyId::TextIndent,
                          PropertyId::FontSize})
        bytes[static_cast<int>(id)] = measureBytes;
    for (PropertyId id : {PropertyId::Position, PropertyId::Float, PropertyId::WhiteSpace,
                          PropertyId::PageBreakBefore, PropertyId::PageBreakAfter})
        bytes[static_cast<int>(id)] = valueBytes;
    return bytes;
}();

// The properties that can make a style table-like, and so give it a Display
// record with its extension and a MarginAll record.
constexpr PropertySet displayProperties = [] {
    PropertySet set = tableCellProperties;
    set.assign(PropertyId::Display, true);
    return set;
}();

// nameSize is 16 bits: a name that would need more gives no record.
constexpr std::uint64_t largestNameSize = 0xFFFE;

// The known properties that a rule declares.
PropertySet declaredBy(Rule::Declarations declarations)
{
    PropertySet set;
    for (const auto &declaration : declarations) {
        const PropertyId id = declaration->property();
        if (static_cast<int>(id) > 0 && static_cast<int>(id) <= propertyCount)
            set.assign(id, true);
    }
    return set;
}

// What the properties can add to a record: a property declared in several
// rules of the name still has one value, and gives one record at most.
std::uint64_t attributeBound(const PropertySet &declared)
{
    std::uint64_t bytes = 0;
    declared.forEach([&](PropertyId id) { bytes += propertyBytes[static_cast<int>(id)]; });
    return bytes + (declared.intersects(displayProperties) ? displayBytes : 0);
}

} // namespace

std::uint64_t listSizeBound(const Stylesheet &sheet)
{
    const auto &rules = sheet.rules();
    std::vector<PropertySet> declared;
    declared.reserve(rules.size());
    // No prefetching: this walk does so little per rule that hints a few
    // rules ahead come too late and only add loads of their own.
    for (const auto &rule : rules)
        declared.push_back(declaredBy(rule->declarations()));

    // One record at most for each distinct selector text, with what the
    // rules that hold the text declare: what resolving the name gathers.
    const SelectorIndex &index = sheet.selectorIndex();
    std::uint64_t bytes = ORVO_LIST_HEADER_SIZE;
    for (SelectorIndex::TextId text = 0; text < index.textCount(); ++text) {
        PropertySet properties;
        for (const std::uint32_t position : index.rulesOf(text))
            properties |= declared[position];
        // No character gives more than one UTF-16 unit; the terminator adds one.
        const std::uint64_t nameSize = 2 * (std::uint64_t{index.text(text).size()} + 1);
        bytes += ORVO_RECORD_HEADER_SIZE + std::min(nameSize, largestNameSize) + attributeBound(properties);
    }
    return bytes;
}

} // namespace orvo
