#pragma once
// Structural checks of a StyleListBlock as the import hands it over, and a
// decoded form of its records for comparisons.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <orvocss/records.h>

namespace orvo::rel {

struct DecodedRecord {
    OrvoStyleRecordHeader header{};
    std::u16string name;
    std::vector<std::uint8_t> attributes;
};

// Empty when the block is well formed: header {usedSize, 16, 100, count},
// usedSize within the block, records back to back up to usedSize with names
// that end in their terminator and attribute records of valid kinds and sizes
// that end exactly at recordSize, and zero bytes past usedSize. Otherwise a
// description of the first fault.
std::string checkStyleList(const std::uint8_t *block, std::size_t blockSize);

// The records of a block that passed checkStyleList.
std::vector<DecodedRecord> decodeStyleList(const std::uint8_t *block, std::size_t blockSize);

} // namespace orvo::rel
