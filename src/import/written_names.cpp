/*
 * Copies each new name into chunked storage and enters the copy, not the caller's text, in the
 * hash table.
 */
#include "import/written_names.h"

#include <algorithm>

namespace orvo {

void WrittenNames::add(std::u16string_view name, std::uint32_t hash)
{
    if (chunks_.empty() || name.size() > capacity_ - used_) {
        // A name of 20000 units gets a chunk of exactly 20000.
        const std::size_t capacity = std::max(chunkUnits, name.size());
        chunks_.reserve(chunks_.size() + 1); // first, so that a new chunk cannot be lost
        chunks_.push_back(std::make_unique_for_overwrite<char16_t[]>(capacity));
        capacity_ = capacity;
        used_ = 0;
    }
    char16_t *kept = chunks_.back().get() + used_;
    std::copy(name.begin(), name.end(), kept);
    table_.add(std::u16string_view(kept, name.size()), hash);
    used_ += name.size();
}

} // namespace orvo
