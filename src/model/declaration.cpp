#include "model/declaration.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "model/ascii_case.h"

namespace orvo {

// Half a million of them for a large sheet: each byte counts.
static_assert(sizeof(void *) != 8 || sizeof(Declaration) == 24);
static_assert(sizeof(Owned<Declaration>) == sizeof(void *), "a list entry is one word");

bool Declaration::equals(const Declaration &other) const
{
    return property_ == other.property_ && value() == other.value();
}

bool Declaration::valueIs(std::string_view text) const
{
    const std::string_view value = this->value();
    return value.size() == text.size() &&
           std::equal(value.begin(), value.end(), text.begin(),
                      [](char a, char b) { return lowerAsciiByte(a) == lowerAsciiByte(b); });
}

void Declaration::set(PropertyId property, std::string_view value)
{
    // The new copy first: running out of memory leaves the declaration as it was.
    const std::string_view copy = ownCopy(value);
    release();
    adopt(copy);
    ownsValue_ = true;
    holdsValue_ = false;
    property_ = property;
}

std::string_view Declaration::ownCopy(std::string_view text)
{
    if (sizeOf(text) == 0)
        return std::string_view("", 0); // never a null data pointer, like a std::string
    char *copy = std::allocator<char>().allocate(text.size());
    std::copy(text.begin(), text.end(), copy);
    return {copy, text.size()};
}

void Declaration::release() noexcept
{
    if (ownsValue_ && size_ != 0)
        std::allocator<char>().deallocate(const_cast<char *>(data_), size_);
}

} // namespace orvo
