// Bounded reads of the host's StyleDataBlock. Every offset, count and size in
// the block is the host's claim: sums are taken in 64 bits and each read is
// checked against the block's real size before it happens.
#include "filter/io/style_data_block.h"

#include "filter/filter_error.h"

namespace orvo {

namespace {

constexpr std::uint16_t lowestVersion = 900;
constexpr std::uint16_t highestVersion = 1510;
constexpr std::uint64_t headerBytes = sizeof(OrvoStyleDataHeader);
constexpr std::uint32_t emptyTableSize = 48; // a table this size or smaller holds no styles
constexpr std::uint64_t tableRecordBase = 8;  // tableHeaderSize counts from here

} // namespace

void BlockView::require(std::uint64_t offset, std::uint64_t count) const {
    // The order matters: once offset is known to be at most size_, the subtraction cannot wrap,
    // while testing offset + count could. An offset equal to size_ passes only with a count of 0.
    if (offset > size_ || count > size_ - offset)
        fail(FilterError::BadInput);
}

std::uint16_t BlockView::u16(std::uint64_t offset) const { return read<std::uint16_t>(offset); }

std::uint32_t BlockView::u32(std::uint64_t offset) const { return read<std::uint32_t>(offset); }

OrvoStyleDataHeader readBlockHeader(const BlockView &block) {
    OrvoStyleDataHeader header = block.read<OrvoStyleDataHeader>(0);
    // Tested apart from the lower bound so that a newer format gets its own error instead of
    // BadInput.
    if (header.formatVersion > highestVersion)
        fail(FilterError::VersionTooNew);
    if (header.formatVersion < lowestVersion || header.sectionCount == 0 || header.firstSectionOffset < headerBytes)
        fail(FilterError::BadInput);
    return header;
}

// Both branches use p as a cursor and leave it at the table's start, just past the last item or
// section walked.
StyleTableLocation findStyleTable(const BlockView &block, const OrvoStyleDataHeader &header) {
    std::uint64_t p;
    if (header.extraItemCount != 0) {
        // Extra items lead to the table; the sections are not looked at.
        p = header.firstExtraItemOffset;
        for (std::uint16_t i = 0; i < header.extraItemCount; ++i) {
            block.require(p, ORVO_EXTRA_ITEM_SIZE);
            std::uint32_t tail = block.u32(p + ORVO_EXTRA_ITEM_TAIL_OFFSET);
            p += ORVO_EXTRA_ITEM_SIZE;
            // With p and then its tail checked, p never passes the block's end, so the next 64-bit
            // sums cannot wrap.
            block.require(p, tail);
            p += tail;
        }
    } else {
        p = header.firstSectionOffset;
        for (std::uint16_t i = 0; i < header.sectionCount; ++i) {
            std::uint32_t word = block.u32(p);
            if ((word >> 16) != ORVO_SECTION_TYPE_STYLES)
                fail(FilterError::BadInput);
            // The low half of word counts the name's units without one extra unit. With a low half
            // of 5, 6 units take 12 bytes, so dataBytes is read at p + 16 and the data starts at p
            // + 20.
            std::uint64_t nameUnits = std::uint64_t{word & 0xFFFFu} + 1;
            std::uint64_t q = p + 4 + 2 * nameUnits;
            std::uint32_t dataBytes = block.u32(q);
            p = q + 4;
            block.require(p, dataBytes);
            p += dataBytes;
        }
    }

    StyleTableLocation location;
    // Read ahead of the whole OrvoStyleTable, so an empty table need not have room for the full
    // structure.
    if (block.u32(p + 4) <= emptyTableSize)
        return location;
    OrvoStyleTable table = block.read<OrvoStyleTable>(p);
    if (table.styleCount == 0)
        return location;
    // For p = 100, a tableHeaderSize of 40 and areas of 16 and 8, the first record is at 172. The
    // sum is not checked here; recordOffsets does that before it reads there.
    location.firstRecord = p + tableRecordBase + table.tableHeaderSize + table.areaSize1 + table.areaSize2;
    location.styleCount = table.styleCount;
    return location;
}

OrvoStyleRecordHeader readRecordHeader(const BlockView &block, std::uint64_t offset) {
    return block.read<OrvoStyleRecordHeader>(offset);
}

std::uint64_t recordNameStart(const BlockView &block, std::uint64_t offset, const OrvoStyleRecordHeader &header) {
    // This places the name inside the record and the next check places the record inside the
    // block; recordNameLength needs both before it uses a raw pointer.
    if (std::uint64_t{ORVO_RECORD_HEADER_SIZE} + header.nameSize > header.recordSize)
        fail(FilterError::BadInput);
    block.require(offset, header.recordSize);
    return offset + ORVO_RECORD_HEADER_SIZE;
}

std::size_t recordNameLength(const BlockView &block, std::uint64_t offset, const OrvoStyleRecordHeader &header) {
    const std::uint8_t *name = block.data() + recordNameStart(block, offset, header);
    // An odd last byte is ignored: 7 bytes give 3 units. With 0 or 1 byte there is no unit to
    // scan, and the call fails.
    const std::size_t units = header.nameSize / 2;
    for (std::size_t i = 0; i < units; ++i)
        if ((name[2 * i] | name[2 * i + 1]) == 0)
            return i;
    fail(FilterError::BadInput); // no terminator within the name's own bytes
}

std::u16string readRecordName(const BlockView &block, std::uint64_t offset) {
    const OrvoStyleRecordHeader header = readRecordHeader(block, offset);
    std::u16string name(recordNameLength(block, offset, header), u'\0');
    // The bound was established by recordNameLength above; memcpy is used because the name may
    // start at an unaligned address.
    std::memcpy(name.data(), block.data() + offset + ORVO_RECORD_HEADER_SIZE, 2 * name.size());
    return name;
}

std::vector<std::uint64_t> recordOffsets(const BlockView &block, const StyleTableLocation &table) {
    std::vector<std::uint64_t> offsets;
    offsets.reserve(table.styleCount);
    std::uint64_t at = table.firstRecord;
    for (std::uint16_t i = 0; i < table.styleCount; ++i) {
        block.require(at, ORVO_RECORD_HEADER_SIZE);
        offsets.push_back(at);
        // The next round checks the new position before reading it. The last record's full size is
        // left to recordNameStart.
        at += block.u32(at); // recordSize
    }
    return offsets;
}

} // namespace orvo
