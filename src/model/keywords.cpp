// Id lookups over the index of the generated name lists, and id to name
// through the same lists.
#include "model/keywords.h"

#include <iterator>

#include "model/ascii_case.h"
#include "model/keyword_index.h"

namespace orvo {
namespace {

using namespace keyword_index;

constexpr const char *valueNames[] = {
    nullptr,
#include "model/value_names.inc"
};
static_assert(std::size(valueNames) == valueCount + 1, "values.list and valueCount disagree");
static_assert(namesRunFrom(valueNames, shortestValueName, longestValueName),
              "the lengths in keywords.h are not those of values.list");

// A sparse table, as for the properties.
constexpr CaseFoldingIndex<valueCount, 512> valueIndex(valueNames);

} // namespace

PropertyId propertyIdOf(std::string_view name)
{
    // Names of other lengths are no property, nor (as a custom property's
    // "--") those that start with anything but a letter.
    if (name.size() < shortestPropertyName || name.size() > longestPropertyName)
        return PropertyId::None;
    if (const char first = lowerAsciiByte(name[0]); first < 'a' || first > 'z')
        return PropertyId::None;
    return static_cast<PropertyId>(propertyIndex.find(name));
}

PropertyId propertyIdOfNameBytes(std::string_view name)
{
    if (name.size() < shortestPropertyName || name.size() > longestPropertyName)
        return PropertyId::None;
    if (const char first = static_cast<char>(name[0] | 0x20); first < 'a' || first > 'z')
        return PropertyId::None;
    return findNameWords(loadPadded(name), name.size());
}

ValueId valueIdOfAnyCase(std::string_view text)
{
    if (text.size() < shortestValueName || text.size() > longestValueName)
        return ValueId::None;
    return static_cast<ValueId>(valueIndex.find(text));
}

ValueId valueIdOf(std::string_view text)
{
    // The index compares the words as they are: unlowered, only a text
    // written in lower case can match, as in the exact list.
    if (text.size() < shortestValueName || text.size() > longestValueName)
        return ValueId::None;
    return static_cast<ValueId>(valueIndex.findLowered(loadPadded(text), text.size()));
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
