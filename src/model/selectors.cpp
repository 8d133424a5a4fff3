#include "model/selectors.h"

namespace orvo {

bool Selector::matches(const Selector *other) const
{
    // Equality of views compares length first, then bytes: exact text.
    return other != nullptr && text() == other->text();
}

SimpleSelector::SimpleSelector(std::string_view element, char separator, std::string_view name,
                               std::pmr::memory_resource *memory)
    : name_(element.size() + 1 + name.size(), separator, memory)
{
    // Made at its size in one go, the separator already in place.
    std::char_traits<char>::copy(name_.data(), element.data(), element.size());
    std::char_traits<char>::copy(name_.data() + element.size() + 1, name.data(), name.size());
}

} // namespace orvo
