#pragma once
// The wide names of the records already written, for telling whether a
// style name comes again. The names themselves are not copied: a record's
// name is looked up where the record lies (still staged or already moved to
// the output block), and the table keeps only a hash of each name and its
// record's offset in the list: eight bytes per record.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "filter/record_staging_buffer.h"

namespace orvo {

class WrittenNames {
public:
    explicit WrittenNames(const RecordStagingBuffer &records) : records_(records) {}

    // Room for this many names without growing.
    void reserve(std::size_t names);
    // Whether a record with exactly this name (its UTF-16 units, terminator
    // included) was written.
    bool contains(std::u16string_view name) const;
    // The record being built is named name. A name that contains() has just
    // found missing (the same units at the same place) is not hashed again.
    void insert(std::u16string_view name);

private:
    struct Slot {
        std::uint32_t hash;
        std::uint32_t recordOffset; // 0: an empty slot (no record starts there)
    };

    static std::uint32_t hashOf(std::u16string_view name);
    bool recordNamed(std::uint32_t recordOffset, std::u16string_view name) const;
    void rebuild(std::size_t capacity);

    const RecordStagingBuffer &records_;
    std::unique_ptr<Slot[]> slots_;
    std::size_t capacity_ = 0; // a power of two, or 0
    std::size_t count_ = 0;
    // The name that contains() last found missing, where its units lay, and its hash.
    mutable std::u16string_view hashedName_;
    mutable std::uint32_t hashedNameHash_ = 0;
};

} // namespace orvo
