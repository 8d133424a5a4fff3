/*
 * Compares selectors by text and manages the heap copy that a selector made outside an arena owns:
 * the constructors obtain it from ownCopy, and the destructor frees it by the ownership bit set
 * there.
 */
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
    // The second part is placed from the end, so a size one larger than both parts leaves a gap
    // between them: "p" and "note" with size 6 fill bytes 0 and 2 to 5.
    std::char_traits<char>::copy(copy + size - second.size(), second.data(), second.size());
    copy[size] = '\0';
    return copy;
}

SimpleSelector::SimpleSelector(std::string_view name)
    : Selector(0, false), size_(sizeOf(name.size())), ownsText_(name.empty() ? 0 : 1), holdsText_(0),
      text_(ownCopy(name, {}, name.size()))
{
}

// The sizes are checked (std::bad_alloc) before the copy is made.
SimpleSelector::SimpleSelector(std::string_view element, char separator, std::string_view name)
    : Selector(sizeOf(element.size()), false), size_(sizeOf(element.size() + 1 + name.size())), ownsText_(1),
      holdsText_(0), text_(ownCopy(element, name, size_))
{
    // Fills the gap ownCopy left; the size is at least 1 here, so this never writes to the ""
    // literal.
    const_cast<char *>(text_)[element.size()] = separator;
}

SimpleSelector::SimpleSelector(std::string_view text, ConstantText) noexcept
    : Selector(0, true), size_(static_cast<std::uint32_t>(text.size())), ownsText_(0), holdsText_(0),
      text_(text.data())
{
}

SimpleSelector::~SimpleSelector()
{
    // The count must equal the one allocated, zero byte included.
    if (ownsText_ != 0)
        std::allocator<char>().deallocate(const_cast<char *>(text_), std::size_t{size_} + 1);
}

} // namespace orvo
