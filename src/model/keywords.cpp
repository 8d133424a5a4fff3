// Id lookups on top of the generated perfect hashes, and id to name through
// the id-ordered name lists generated from the same gperf files.
#include "model/keywords.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "model/ascii_case.h"

namespace orvo {
namespace {

constexpr const char *propertyNames[] = {
    nullptr,
#include "model/property_names.inc"
};
constexpr const char *valueNames[] = {
    nullptr,
#include "model/value_names.inc"
};
static_assert(std::size(propertyNames) == propertyCount + 1, "properties.gperf and propertyCount disagree");
static_assert(std::size(valueNames) == valueCount + 1, "values.gperf and valueCount disagree");

// Every property name starts with a lower-case letter.
constexpr bool namesStartWithALetter()
{
    for (std::size_t id = 1; id < std::size(propertyNames); ++id)
        if (propertyNames[id][0] < 'a' || propertyNames[id][0] > 'z')
            return false;
    return true;
}
static_assert(namesStartWithALetter(), "propertyIdOf turns away names that start with anything else");

// propertyIdOf runs for every declaration, on names in any case. It has an
// index of its own over the same list: each name padded with zero bytes to
// three 64-bit words, found by a hash of its first word and its length, so
// that a lowered name is compared word by word.
constexpr std::size_t paddedWords = 3;
static_assert(longestPropertyName <= 8 * paddedWords);
using PaddedName = std::array<std::uint64_t, paddedWords>;

// The words as memcpy fills them from the bytes on this machine.
constexpr PaddedName padded(std::string_view name)
{
    PaddedName words{};
    for (std::size_t i = 0; i < name.size(); ++i) {
        const std::size_t shift = std::endian::native == std::endian::little ? 8 * (i % 8) : 56 - 8 * (i % 8);
        words[i / 8] |= std::uint64_t{static_cast<unsigned char>(name[i])} << shift;
    }
    return words;
}

constexpr std::size_t propertySlots = 256; // a power of two, well above the 102 names
constexpr std::size_t slotOf(std::uint64_t firstWord, std::size_t length)
{
    return static_cast<std::size_t>(((firstWord ^ length) * 0x9E3779B97F4A7C15u) >> 56) % propertySlots;
}

struct PropertyIndex {
    std::array<PaddedName, propertyCount + 1> names{};
    std::array<std::uint8_t, propertyCount + 1> lengths{};
    std::array<std::uint8_t, propertySlots> slots{}; // a PropertyId, or 0 for an empty slot
};

constexpr PropertyIndex makePropertyIndex()
{
    PropertyIndex index;
    for (std::size_t id = 1; id <= propertyCount; ++id) {
        const std::string_view name = propertyNames[id];
        index.names[id] = padded(name);
        index.lengths[id] = static_cast<std::uint8_t>(name.size());
        std::size_t slot = slotOf(index.names[id][0], name.size());
        while (index.slots[slot] != 0) // the next free slot
            slot = (slot + 1) % propertySlots;
        index.slots[slot] = static_cast<std::uint8_t>(id);
    }
    return index;
}
constexpr PropertyIndex propertyIndex = makePropertyIndex();

} // namespace

PropertyId propertyIdOf(std::string_view name)
{
    // Names of other lengths are no property, nor (as a custom property's
    // "--") those that start with anything but a letter.
    if (name.size() < shortestPropertyName || name.size() > longestPropertyName)
        return PropertyId::None;
    if (const char first = lowerAsciiByte(name[0]); first < 'a' || first > 'z')
        return PropertyId::None;
    PaddedName words{};
    std::memcpy(words.data(), name.data(), name.size());
    for (std::uint64_t &word : words)
        word = lowerAsciiWord(word);
    for (std::size_t slot = slotOf(words[0], name.size());; slot = (slot + 1) % propertySlots) {
        const std::uint8_t id = propertyIndex.slots[slot];
        if (id == 0)
            return PropertyId::None;
        const PaddedName &candidate = propertyIndex.names[id];
        if (candidate[0] == words[0] && candidate[1] == words[1] && candidate[2] == words[2] &&
            propertyIndex.lengths[id] == name.size())
            return static_cast<PropertyId>(id);
    }
}

ValueId valueIdOf(std::string_view text)
{
    const ValueEntry *entry = findValue(text.data(), text.size());
    return entry ? static_cast<ValueId>(entry->id) : ValueId::None;
}

const char *propertyNameOf(PropertyId id)
{
    const int n = static_cast<int>(id);
    return (n >= 1 && n <= propertyCount) ? propertyNames[n] : nullptr;
}

const char *valueNameOf(ValueId id)
{
    const int n = static_cast<int>(id);
    return (n >= 1 && n <= valueCount) ? valueNames[n] : nullptr;
}

} // namespace orvo
