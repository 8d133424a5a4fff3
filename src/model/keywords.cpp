// Id lookups on top of the generated perfect hashes, and id to name through
// the id-ordered name lists generated from the same gperf files.
#include "model/keywords.h"

#include <iterator>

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

constexpr std::size_t longestPropertyName = 21; // checked against the list in property_lookup.cpp

} // namespace

PropertyId propertyIdOf(std::string_view name)
{
    // Longer names are no property; shorter ones are rejected by the lookup.
    // Lowering into a small buffer keeps this free of allocation.
    if (name.size() > longestPropertyName)
        return PropertyId::None;
    char lowered[longestPropertyName];
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        lowered[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    const PropertyEntry *entry = findProperty(lowered, name.size());
    return entry ? static_cast<PropertyId>(entry->id) : PropertyId::None;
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
