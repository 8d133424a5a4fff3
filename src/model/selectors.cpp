#include "model/selectors.h"

namespace orvo {

bool Selector::matches(const Selector *other) const
{
    // std::string equality compares length first, then bytes: exact text.
    return other != nullptr && text() == other->text();
}

DotSelector::DotSelector(std::string element, std::string className)
    : SimpleSelector(std::move(element)), className_(std::move(className))
{
    fullText_.reserve(name().size() + 1 + className_.size());
    fullText_.append(name()).append(1, '.').append(className_);
}

HashSelector::HashSelector(std::string element, std::string idName)
    : SimpleSelector(std::move(element)), idName_(std::move(idName))
{
    fullText_.reserve(name().size() + 1 + idName_.size());
    fullText_.append(name()).append(1, '#').append(idName_);
}

} // namespace orvo
