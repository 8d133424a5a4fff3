#include "import/list_size_bound.h"

#include <algorithm>
#include <array>
#include <bit>
#include <iterator>
#include <memory>
#include <span>

#include <orvocss/records.h>

#include "import/import_driver.h"
#include "import/lengths.h"
#include "model/keywords.h"
#include "model/property_rows.h"

namespace orvo {
namespace {

// The most that one declaration of each property adds to a record of any
// name it applies to, as the records column of its row says. Every
// attribute record stems from a declaration of its name: a margin side, a
// width-like length, a keyword. A Display record (52 bytes with its
// table-cell extension) and the MarginAll record of a table-like style stem
// from "display" or from one of the properties that make a style a table
// cell; these are counted once per name. A "display" that can only give a
// plain Display record counts its 20 bytes instead.
constexpr std::uint32_t measureBytes = ORVO_MEASURE_SIZE;
constexpr std::uint32_t valueBytes = ORVO_ATTR_SIZE;
constexpr std::uint32_t tableDisplayBytes = ORVO_TABLE_DISPLAY_SIZE + ORVO_MEASURE_SIZE;
constexpr std::uint32_t plainDisplayBytes = ORVO_ATTR_SIZE;

// Only the properties that can add a record matter to the bound, so what a
// rule declares is kept as one word: a bit for each property that gives a
// measure record, one for each that gives a value record, one bit shared
// by all that make a style table-like (one of them is enough for the name's
// Display and MarginAll records) and one for a plain Display record. Or-ing
// the words of the rules that hold a text gives what resolving the name
// gathers, a property declared in several of them counted once.
using RecordBits = std::uint32_t;

constexpr bool givesMeasure(Records records)
{
    return records == Records::Measure || records == Records::AbsoluteMeasure || records == Records::RelativeMeasure;
}
// Whether the record a declaration gives depends on its value (see bitsOfValue).
constexpr bool dependsOnValue(Records records)
{
    return records == Records::AbsoluteMeasure || records == Records::RelativeMeasure || records == Records::Display;
}

constexpr int rowsThatGive(bool (*gives)(Records))
{
    int count = 0;
    for (const PropertyRow &row : property_rows::rows)
        count += gives(row.records);
    return count;
}
constexpr int measureCount = rowsThatGive(givesMeasure);
constexpr int valueCount = rowsThatGive([](Records records) { return records == Records::Value; });
constexpr RecordBits tableDisplayBit = RecordBits{1} << (measureCount + valueCount);
constexpr RecordBits plainDisplayBit = tableDisplayBit << 1;
// Not a record: marks the properties whose bit depends on the value (see
// bitsOfValue). Never part of what a rule declares.
constexpr RecordBits askValueBit = RecordBits{1} << 31;
static_assert(measureCount + valueCount + 2 < 31);

// Each property's own bit, in id order: measure bits from bit 0, value bits
// after them; none for a property that gives no record of its own.
constexpr std::array<RecordBits, propertyCount + 1> ownBitOf = [] {
    std::array<RecordBits, propertyCount + 1> bits{};
    int measures = 0, values = 0;
    for (const PropertyRow &row : property_rows::rows) {
        if (givesMeasure(row.records))
            bits[static_cast<int>(row.id)] = RecordBits{1} << measures++;
        else if (row.records == Records::Value)
            bits[static_cast<int>(row.id)] = RecordBits{1} << (measureCount + values++);
        else if (row.records == Records::TableCell)
            bits[static_cast<int>(row.id)] = tableDisplayBit;
    }
    return bits;
}();

// The bits of what a declaration of each property declares, or askValueBit
// where that depends on the value.
constexpr std::array<RecordBits, propertyCount + 1> recordBitOf = [] {
    std::array<RecordBits, propertyCount + 1> bits = ownBitOf;
    for (const PropertyRow &row : property_rows::rows)
        if (dependsOnValue(row.records))
            bits[static_cast<int>(row.id)] = askValueBit;
    return bits;
}();

// The bits of a declaration whose record depends on its value: whether it
// can give one at all, or which one. Each answer may only be larger than
// what the mapping makes of the value, never smaller.
RecordBits bitsOfValue(PropertyId property, std::string_view value)
{
    switch (propertyRow(property).records) {
    case Records::Display:
        // As the import chooses the Display record. A text that is no
        // keyword gives none: only the table-cell properties (with their
        // own bit) can then make the style a cell.
        if (const DisplayChoice display = displayChoiceOf(value.empty() ? ValueId::None : valueIdOf(value));
            display.code != 0)
            return display.tableLike ? tableDisplayBit : plainDisplayBit;
        return 0;
    case Records::RelativeMeasure: {
        // Only a size in em or percent gives a record (an absolute one goes
        // into the header).
        const LengthUnit unit = unitAtEnd(value);
        return unit == LengthUnit::Em || unit == LengthUnit::Percent ? ownBitOf[static_cast<int>(property)] : 0;
    }
    default:
        // A margin side: its own record only for an absolute length (a
        // table-like style's MarginAll record is counted with its display).
        return isAbsolute(unitAtEnd(value)) ? ownBitOf[static_cast<int>(property)] : 0;
    }
}

// nameSize is 16 bits: a name that would need more gives no record.
constexpr std::uint64_t largestNameSize = 0xFFFE;

// The record bits of the properties that a rule declares.
RecordBits declaredBy(Rule::Declarations declarations)
{
    RecordBits bits = 0;
    for (const auto &declaration : declarations) {
        // Unknown properties (0, or an id out of range) give no record.
        const auto n = static_cast<std::uint16_t>(declaration->property());
        if (n <= propertyCount) {
            RecordBits bit = recordBitOf[n];
            if (bit == askValueBit) [[unlikely]]
                bit = bitsOfValue(declaration->property(), declaration->value());
            bits |= bit;
        }
    }
    return bits;
}

// What the declared properties can add to a record, one record at most
// each: the measure bits in two halves, then the value bits with the two
// display bits, looked up rather than counted (no popcount instruction is
// assumed). With both display bits, only the table-like records count:
// they are the larger.
constexpr int measureHalf = (measureCount + 1) / 2;
constexpr std::array<std::uint16_t, 1 << measureHalf> measureBytesOf = [] {
    std::array<std::uint16_t, 1 << measureHalf> bytes{};
    for (std::size_t bits = 0; bits < bytes.size(); ++bits)
        bytes[bits] = static_cast<std::uint16_t>(measureBytes * std::popcount(bits));
    return bytes;
}();
constexpr std::array<std::uint16_t, 1 << (valueCount + 2)> valueBytesOf = [] {
    std::array<std::uint16_t, 1 << (valueCount + 2)> bytes{};
    constexpr RecordBits ownTable = tableDisplayBit >> measureCount;
    constexpr RecordBits ownPlain = plainDisplayBit >> measureCount;
    for (std::size_t bits = 0; bits < bytes.size(); ++bits)
        bytes[bits] = static_cast<std::uint16_t>(valueBytes * std::popcount(bits & (ownTable - 1)) +
                                                 ((bits & ownTable) != 0   ? tableDisplayBytes
                                                  : (bits & ownPlain) != 0 ? plainDisplayBytes
                                                                           : 0));
    return bytes;
}();
constexpr RecordBits lowerHalfMask = (RecordBits{1} << measureHalf) - 1;
constexpr RecordBits upperHalfMask = (RecordBits{1} << (measureCount - measureHalf)) - 1;

std::uint64_t attributeBound(RecordBits declared)
{
    return std::uint64_t{measureBytesOf[declared & lowerHalfMask]} +
           measureBytesOf[(declared >> measureHalf) & upperHalfMask] + valueBytesOf[declared >> measureCount];
}

} // namespace

std::uint64_t listSizeBound(const Stylesheet &sheet)
{
    // A span, not the vector: the few calls that read a value would make
    // the vector's bounds be loaded again for every rule.
    const std::span<const Owned<Rule>> rules = sheet.rules();
    // Every word is written below: no clearing first.
    const auto declared = std::make_unique_for_overwrite<RecordBits[]>(rules.size());
    for (std::size_t position = 0; position < rules.size(); ++position)
        declared[position] = declaredBy(rules[position]->declarations());

    // One record at most for each distinct selector text, with what the
    // rules that hold the text declare: what resolving the name gathers.
    const SelectorIndex &index = sheet.selectorIndex();
    std::uint64_t bytes = ORVO_LIST_HEADER_SIZE;
    for (SelectorIndex::TextId text = 0; text < index.textCount(); ++text) {
        RecordBits properties = 0;
        for (const std::uint32_t position : index.rulesOf(text))
            properties |= declared[position];
        // No character gives more than one UTF-16 unit; the terminator adds one.
        const std::uint64_t nameSize = 2 * (std::uint64_t{index.text(text).size()} + 1);
        bytes += ORVO_RECORD_HEADER_SIZE + std::min(nameSize, largestNameSize) + attributeBound(properties);
    }
    return bytes;
}

} // namespace orvo
