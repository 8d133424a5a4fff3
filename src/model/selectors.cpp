#include "model/selectors.h"

namespace orvo {

bool Selector::matches(const Selector *other) const
{
    // Equality of views compares length first, then bytes: exact text.
    return other != nullptr && text() == other->text();
}

SimpleSelector::SimpleSelector(std::string_view element, char separator, std::string_view name,
                               std::pmr::memory_resource *memory)
    : name_(memory)
{
    name_.reserve(element.size() + 1 + name.size());
    name_.append(element).append(1, separator).append(name);
}

} // namespace orvo
