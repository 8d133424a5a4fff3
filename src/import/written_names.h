#pragma once
// The wide names of the records already written, to keep a second record of
// the same name out. The names are copied back to back into chunks that never
// move, and a flat table (model/text_table.h) finds them by their hash.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "model/text_table.h"

namespace orvo {

class WrittenNames {
public:
    static std::uint32_t hashOf(std::u16string_view name) { return TextTable<char16_t>::hashOf(name); }

    bool empty() const { return table_.size() == 0; }
    // hash: hashOf(name).
    bool contains(std::u16string_view name, std::uint32_t hash) const
    {
        return table_.find(name, hash) != TextTable<char16_t>::none;
    }
    // Adds a name that contains() has just not found.
    void add(std::u16string_view name, std::uint32_t hash);

private:
    static constexpr std::size_t chunkUnits = 16384;

    std::vector<std::unique_ptr<char16_t[]>> chunks_;
    std::size_t used_ = 0;
    std::size_t capacity_ = 0;
    TextTable<char16_t> table_;
};

} // namespace orvo
