#include "import/list_size_bound.h"

#include <algorithm>
#include <array>
#include <bit>
#include <vector>

#include <orvocss/records.h>

#include "model/prefetch.h"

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

// The known properties that a rule declares, one bit each.
struct PropertyMask {
    static_assert(propertyCount < 128);
    std::uint64_t bits[2] = {};

    void add(int id) { bits[id / 64] |= std::uint64_t{1} << (id % 64); }
    PropertyMask &operator|=(const PropertyMask &other)
    {
        bits[0] |= other.bits[0];
        bits[1] |= other.bits[1];
        return *this;
    }
};

PropertyMask declaredBy(const DeclarationList &declarations)
{
    PropertyMask mask;
    for (const auto &declaration : declarations) {
        const int id = static_cast<int>(declaration->property());
        if (id > 0 && id <= propertyCount)
            mask.add(id);
    }
    return mask;
}

// What the properties can add to a record: a property declared in several
// rules of the name still has one value, and gives one record at most.
std::uint64_t attributeBound(const PropertyMask &declared)
{
    std::uint64_t bytes = 0;
    bool display = false;
    for (int word = 0; word < 2; ++word) {
        for (std::uint64_t bits = declared.bits[word]; bits != 0; bits &= bits - 1) {
            const int id = 64 * word + std::countr_zero(bits);
            bytes += propertyBytes.bytes[id];
            display = display || propertyBytes.display[id];
        }
    }
    return bytes + (display ? displayBytes : 0);
}

} // namespace

std::uint64_t listSizeBound(const Stylesheet &sheet)
{
    const auto &rules = sheet.rules();
    std::vector<PropertyMask> declared;
    declared.reserve(rules.size());
    // In a large sheet each rule and each of its declarations is a cache
    // miss of its own: the rules some way ahead are fetched a level at a
    // time, each level from what was fetched for it earlier. (Written in the
    // loop: a helper that only prefetches is dropped as doing nothing.)
    constexpr std::size_t largeSheetRules = 4096;
    const bool large = rules.size() >= largeSheetRules;
    for (std::size_t position = 0; position < rules.size(); ++position) {
        if (large && position + 24 < rules.size()) {
            prefetch(rules[position + 24].get());
            prefetch(rules[position + 16]->declarations().data());
            for (const auto &declaration : rules[position + 8]->declarations())
                prefetch(declaration.get());
        }
        declared.push_back(declaredBy(rules[position]->declarations()));
    }

    // One record at most for each distinct selector text, with what the
    // rules that hold the text declare: what resolving the name gathers.
    const SelectorIndex &index = sheet.selectorIndex();
    std::uint64_t bytes = ORVO_LIST_HEADER_SIZE;
    for (SelectorIndex::TextId text = 0; text < index.textCount(); ++text) {
        PropertyMask properties;
        for (const std::uint32_t position : index.rulesOf(text))
            properties |= declared[position];
        // No character gives more than one UTF-16 unit; the terminator adds one.
        const std::uint64_t nameSize = 2 * (std::uint64_t{index.text(text).size()} + 1);
        bytes += ORVO_RECORD_HEADER_SIZE + std::min(nameSize, largestNameSize) + attributeBound(properties);
    }
    return bytes;
}

} // namespace orvo
