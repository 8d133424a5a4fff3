#include "model/selectors.h"

namespace orvo {

bool Selector::matches(const Selector *other) const
{
    // std::string equality compares length first, then bytes: exact text.
    return other != nullptr && text() == other->text();
}

namespace {

// element, the separator, then the name: the one text a class or id selector keeps.
std::string joined(std::string_view element, char separator, std::string_view name)
{
    std::string text;
    text.reserve(element.size() + 1 + name.size());
    text.append(element).append(1, separator).append(name);
    return text;
}

} // namespace

DotSelector::DotSelector(std::string_view element, std::string_view className)
    : SimpleSelector(joined(element, '.', className)), separator_(element.size())
{
}

HashSelector::HashSelector(std::string_view element, std::string_view idName)
    : SimpleSelector(joined(element, '#', idName)), separator_(element.size())
{
}

} // namespace orvo
