#include "import/written_names.h"

#include <cstddef>
#include <functional>

#include <orvocss/records.h>

namespace orvo {
namespace {

// Open addressing, linear probing; at most three quarters of the slots are
// in use, so that a probe for a new name (the common case) stays short.
constexpr std::size_t smallestCapacity = 64;

std::size_t capacityFor(std::size_t names)
{
    std::size_t capacity = smallestCapacity;
    while (capacity / 4 * 3 < names)
        capacity *= 2;
    return capacity;
}

} // namespace

std::uint32_t WrittenNames::hashOf(std::u16string_view name)
{
    const std::size_t h = std::hash<std::u16string_view>()(name);
    return static_cast<std::uint32_t>(h ^ (static_cast<std::uint64_t>(h) >> 32));
}

void WrittenNames::reserve(std::size_t names)
{
    if (capacityFor(names) > capacity_)
        rebuild(capacityFor(names));
}

bool WrittenNames::recordNamed(std::uint32_t recordOffset, std::u16string_view name) const
{
    const auto nameSize = static_cast<std::uint16_t>(name.size() * sizeof(char16_t));
    return records_.bytesEqual(std::uint64_t{recordOffset} + offsetof(OrvoStyleRecordHeader, nameSize), &nameSize,
                               sizeof nameSize) &&
           records_.bytesEqual(std::uint64_t{recordOffset} + ORVO_RECORD_HEADER_SIZE, name.data(), nameSize);
}

bool WrittenNames::contains(std::u16string_view name) const
{
    if (count_ == 0)
        return false;
    const std::uint32_t hash = hashOf(name);
    const std::size_t mask = capacity_ - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot &slot = slots_[i];
        if (slot.recordOffset == 0) {
            hashedName_ = name; // most likely inserted next
            hashedNameHash_ = hash;
            return false;
        }
        // Only a name with the same hash is compared with its record.
        if (slot.hash == hash && recordNamed(slot.recordOffset, name))
            return true;
    }
}

void WrittenNames::insert(std::u16string_view name)
{
    if (capacity_ / 4 * 3 <= count_)
        rebuild(capacity_ == 0 ? smallestCapacity : 2 * capacity_);
    const bool hashed = name.data() == hashedName_.data() && name.size() == hashedName_.size();
    const std::uint32_t hash = hashed ? hashedNameHash_ : hashOf(name);
    hashedName_ = {};
    const std::size_t mask = capacity_ - 1;
    std::size_t i = hash & mask;
    while (slots_[i].recordOffset != 0)
        i = (i + 1) & mask;
    slots_[i] = Slot{hash, records_.recordOffset()};
    ++count_;
}

void WrittenNames::rebuild(std::size_t capacity)
{
    auto slots = std::make_unique<Slot[]>(capacity); // all empty
    const std::size_t mask = capacity - 1;
    for (std::size_t j = 0; j < capacity_; ++j) {
        const Slot &slot = slots_[j];
        if (slot.recordOffset == 0)
            continue;
        std::size_t i = slot.hash & mask;
        while (slots[i].recordOffset != 0)
            i = (i + 1) & mask;
        slots[i] = slot;
    }
    slots_ = std::move(slots);
    capacity_ = capacity;
}

} // namespace orvo
