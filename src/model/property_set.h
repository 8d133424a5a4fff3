#pragma once
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "model/keywords.h"

namespace orvo {

// A set of ids (properties or value keywords), one bit per id up to count.
template <class Id, int count> class IdSet {
public:
    constexpr IdSet() = default;
    constexpr IdSet(std::initializer_list<Id> ids)
    {
        for (Id id : ids)
            assign(id, true);
    }
    // id must be at most count.
    constexpr void assign(Id id, bool in)
    {
        const auto n = static_cast<unsigned>(id);
        const std::uint64_t bit = std::uint64_t{1} << (n % 64);
        words_[n / 64] = in ? words_[n / 64] | bit : words_[n / 64] & ~bit;
    }
    // id must be at most count.
    constexpr bool contains(Id id) const
    {
        const auto n = static_cast<unsigned>(id);
        return ((words_[n / 64] >> (n % 64)) & 1) != 0;
    }
    constexpr bool empty() const
    {
        std::uint64_t any = 0;
        for (const std::uint64_t word : words_)
            any |= word;
        return any == 0;
    }
    constexpr bool intersects(const IdSet &other) const
    {
        for (std::size_t i = 0; i < words_.size(); ++i)
            if ((words_[i] & other.words_[i]) != 0)
                return true;
        return false;
    }
    constexpr IdSet &operator|=(const IdSet &other)
    {
        for (std::size_t i = 0; i < words_.size(); ++i)
            words_[i] |= other.words_[i];
        return *this;
    }
    // Calls visit(id) for every id in the set, in increasing order.
    template <class Visit> constexpr void forEach(Visit visit) const
    {
        for (std::size_t i = 0; i < words_.size(); ++i)
            for (std::uint64_t bits = words_[i]; bits != 0; bits &= bits - 1)
                visit(static_cast<Id>(64 * i + static_cast<std::size_t>(std::countr_zero(bits))));
    }
    constexpr bool operator==(const IdSet &) const = default;

private:
    std::array<std::uint64_t, count / 64 + 1> words_{};
};

using PropertySet = IdSet<PropertyId, propertyCount>;
// A value test's keywords. No set holds ValueId::None, so the "no keyword"
// that a lookup gives is in none.
using KeywordSet = IdSet<ValueId, valueCount>;

} // namespace orvo
