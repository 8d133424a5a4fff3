#pragma once
// Reading the host's StyleDataBlock. The offsets and sizes in it cannot be
// trusted: every read goes through BlockView, and anything that would reach
// past the block's end is FilterError 1.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <orvocss/records.h>

namespace orvo {

class BlockView {
public:
    BlockView(const std::uint8_t *data, std::size_t size) : data_(data), size_(size) {}
    std::size_t size() const { return size_; }
    const std::uint8_t *data() const { return data_; }

    // Throws FilterError::BadInput unless [offset, offset + count) lies inside.
    void require(std::uint64_t offset, std::uint64_t count) const;
    std::uint16_t u16(std::uint64_t offset) const;
    std::uint32_t u32(std::uint64_t offset) const;
    template <class T> T read(std::uint64_t offset) const {
        require(offset, sizeof(T));
        T value;
        std::memcpy(&value, data_ + offset, sizeof(T));
        return value;
    }

private:
    const std::uint8_t *data_;
    std::size_t size_;
};

// Checks the 14-byte header (1, or 10 for a version above the highest).
OrvoStyleDataHeader readBlockHeader(const BlockView &block);

struct StyleTableLocation {
    std::uint64_t firstRecord = 0; // offset of the first StyleRecord
    std::uint16_t styleCount = 0;  // 0 when the table holds no styles
};

// Follows the extra items or the sections to the StyleTable.
StyleTableLocation findStyleTable(const BlockView &block, const OrvoStyleDataHeader &header);

// The fixed header of the record at offset (all 274 bytes must lie inside).
OrvoStyleRecordHeader readRecordHeader(const BlockView &block, std::uint64_t offset);

// A record's name is the nameSize bytes after its fixed header, ending in a
// zero unit: the units before the first zero unit within them. Names are
// never read past them, whatever follows in the block.
//
// Where the name of the record at offset (with this header) starts, once its
// nameSize bytes are found inside the record and the record inside the
// block (FilterError 1 otherwise).
std::uint64_t recordNameStart(const BlockView &block, std::uint64_t offset, const OrvoStyleRecordHeader &header);
// The name's length in units, its terminator not counted; FilterError 1 when
// its nameSize bytes hold no zero unit (or lie outside the record).
std::size_t recordNameLength(const BlockView &block, std::uint64_t offset, const OrvoStyleRecordHeader &header);
// The name of the record at offset, without its terminator.
std::u16string readRecordName(const BlockView &block, std::uint64_t offset);

// The offsets of the table's styleCount records in table order, each found
// recordSize bytes after the one before; every record's fixed header must
// lie inside the block.
std::vector<std::uint64_t> recordOffsets(const BlockView &block, const StyleTableLocation &table);

} // namespace orvo
