// Id lookups on top of the generated perfect hashes, and id to name through
// the id-ordered name lists generated from the same gperf files.
#include "model/keywords.h"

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

} // namespace

PropertyId propertyIdOf(std::string_view name)
{
    // Names of other lengths are no property, nor (as a custom property's
    // "--") those that start with anything but a letter. The rest is
    // lowered into a small buffer: no allocation.
    if (name.size() < shortestPropertyName || name.size() > longestPropertyName)
        return PropertyId::None;
    if (const char first = lowerAsciiByte(name[0]); first < 'a' || first > 'z')
        return PropertyId::None;
    char lowered[longestPropertyName];
    lowerAsciiInto(name, lowered);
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
