#include "model/selectors.h"

#include <memory>
#include <new>
#include <string>

namespace orvo {

static_assert(sizeof(void *) != 8 || sizeof(DotSelector) == 24, "a selector is three words");

bool Selector::matches(const Selector *other) const
{
    // Equality of views compares length first, then bytes: exact text.
    return other != nullptr && text() == other->text();
}

const char *SimpleSelector::ownCopy(std::string_view first, std::string_view second, std::size_t size)
{
    if (size == 0)
        return "";
    char *copy = std::allocator<char>().allocate(size + 1);
    std::char_traits<char>::copy(copy, first.data(), first.size());
    std::char_traits<char>::copy(copy + size - second.size(), second.data(), second.size());
    copy[size] = '\0';
    return copy;
}

SimpleSelector::SimpleSelector(std::string_view name)
    : size_(sizeOf(name.size())), ownsText_(name.empty() ? 0 : 1), holdsText_(0), separator_(0), endsTrivially_(0),
      text_(ownCopy(name, {}, name.size()))
{
}

SimpleSelector::SimpleSelector(std::string_view element, char separator, std::string_view name)
    : SimpleSelector(std::string_view(), ConstantText())
{
    const std::uint32_t size = sizeOf(element.size() + 1 + name.size());
    char *copy = const_cast<char *>(ownCopy(element, name, size));
    copy[element.size()] = separator;
    text_ = copy;
    size_ = size;
    ownsText_ = 1;
    separator_ = static_cast<std::uint32_t>(element.size());
    endsTrivially_ = 0;
}

SimpleSelector::SimpleSelector(std::string_view text, ConstantText) noexcept
    : size_(static_cast<std::uint32_t>(text.size())), ownsText_(0), holdsText_(0), separator_(0), endsTrivially_(1),
      text_(text.data())
{
}

SimpleSelector::~SimpleSelector()
{
    if (ownsText_ != 0)
        std::allocator<char>().deallocate(const_cast<char *>(text_), std::size_t{size_} + 1);
}

} // namespace orvo
