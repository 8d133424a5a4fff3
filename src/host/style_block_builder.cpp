/*
 * Builds a style data block in memory, with its sizes and offsets worked out from the parts it is
 * given. The setters and the add calls only collect parts, so they can come in any order, except
 * that records keep the order of their add calls. The build method then lays out the data header,
 * sections, extra items, table, the table's two areas and records one after another. The table and
 * data header are written last, into space kept for them, because they hold sizes and offsets
 * known only by then. The result can also be copied into a global memory block that the caller
 * owns.
 */
#include <orvocss/host/style_block_builder.h>

#include <cstring>
#include <stdexcept>

namespace orvo::host {

namespace {

// Overwrites bytes that must already exist, since nothing here grows the vector or checks the
// offset. Copying bytewise lets a value sit at an offset that does not suit its alignment.
template <class T> void put(std::vector<std::uint8_t> &out, std::size_t offset, T value) {
    std::memcpy(out.data() + offset, &value, sizeof value);
}

template <class T> void append(std::vector<std::uint8_t> &out, T value) {
    std::size_t at = out.size();
    out.resize(at + sizeof value);
    put(out, at, value);
}

// The terminator is written even for an empty text, so "ab" takes 6 bytes and "" takes 2.
void appendUnits(std::vector<std::uint8_t> &out, std::u16string_view text) {
    for (char16_t unit : text)
        append(out, static_cast<std::uint16_t>(unit));
    append(out, std::uint16_t{0});
}

} // namespace

// Clearing the whole struct also zeroes bytes that no field owns. The two colours need their
// markers because zero would not read as unset.
OrvoStyleRecordHeader StyleBlockBuilder::defaultHeader(std::uint16_t styleKind) {
    OrvoStyleRecordHeader header;
    std::memset(&header, 0, sizeof header);
    header.styleKind = styleKind;
    header.textColor = ORVO_TEXT_COLOR_UNSET;
    header.backColor = ORVO_BACK_COLOR_UNSET;
    return header;
}

StyleBlockBuilder &StyleBlockBuilder::version(std::uint16_t formatVersion) {
    version_ = formatVersion;
    return *this;
}

StyleBlockBuilder &StyleBlockBuilder::sections(std::vector<Section> list) {
    sections_ = std::move(list);
    return *this;
}

// The tail length applies to each item, not to all of them together, and has no effect while count
// is 0.
StyleBlockBuilder &StyleBlockBuilder::extraItems(std::uint16_t count, std::uint32_t tailBytes) {
    extraItemCount_ = count;
    extraItemTail_ = tailBytes;
    return *this;
}

StyleBlockBuilder &StyleBlockBuilder::areas(std::uint16_t areaSize1, std::uint16_t areaSize2) {
    areaSize1_ = areaSize1;
    areaSize2_ = areaSize2;
    return *this;
}

// The separate flag lets 0 be a deliberate override. The value is written as given and does not
// change how the block is laid out.
StyleBlockBuilder &StyleBlockBuilder::tableSize(std::uint32_t size) {
    tableSizeSet_ = true;
    tableSize_ = size;
    return *this;
}

StyleBlockBuilder &StyleBlockBuilder::styleCount(std::uint16_t count) {
    styleCountSet_ = true;
    styleCount_ = count;
    return *this;
}

// The attribute bytes follow the name in the record exactly as given, without any check of their
// form.
StyleBlockBuilder &StyleBlockBuilder::add(const OrvoStyleRecordHeader &header, std::u16string_view name,
                                          const std::vector<std::uint8_t> &attributeBytes) {
    entries_.push_back(Entry{header, std::u16string(name), attributeBytes});
    return *this;
}

StyleBlockBuilder &StyleBlockBuilder::add(std::u16string_view name, std::uint16_t styleKind) {
    return add(defaultHeader(styleKind), name);
}

std::vector<std::uint8_t> StyleBlockBuilder::build(BlockLayout *layout) const {
    BlockLayout where;
    std::vector<std::uint8_t> out(sizeof(OrvoStyleDataHeader), 0);

    where.firstSection = static_cast<std::uint32_t>(out.size());
    for (const Section &section : sections_) {
        // Counts UTF-16 units without the terminator, unlike a record's nameSize, which counts
        // bytes and includes it.
        append(out, static_cast<std::uint16_t>(section.name.size()));
        append(out, section.type);
        appendUnits(out, section.name);
        append(out, section.dataBytes);
        out.resize(out.size() + section.dataBytes, 0x5A);
    }

    if (extraItemCount_ != 0) {
        where.firstExtraItem = static_cast<std::uint32_t>(out.size());
        for (std::uint16_t i = 0; i < extraItemCount_; ++i) {
            std::size_t item = out.size();
            out.resize(item + ORVO_EXTRA_ITEM_SIZE + extraItemTail_, 0x6B);
            // Each item states its own tail length, written over the filler once the item has its
            // full size.
            put(out, item + ORVO_EXTRA_ITEM_TAIL_OFFSET, extraItemTail_);
        }
    }

    where.table = static_cast<std::uint32_t>(out.size());
    out.resize(out.size() + sizeof(OrvoStyleTable), 0);
    out.resize(out.size() + areaSize1_ + areaSize2_, 0x7C);
    where.firstRecord = static_cast<std::uint32_t>(out.size());
    for (const Entry &entry : entries_) {
        where.records.push_back(static_cast<std::uint32_t>(out.size()));
        OrvoStyleRecordHeader header = entry.header;
        // Replaces whatever sizes the caller's header held. For "h1" nameSize is 2 * (2 + 1) = 6,
        // and recordSize adds the header and attribute bytes to that. A name may have at most
        // 32766 units for its size to fit 16 bits.
        header.nameSize = static_cast<std::uint16_t>(2 * (entry.name.size() + 1));
        header.recordSize = static_cast<std::uint32_t>(ORVO_RECORD_HEADER_SIZE + header.nameSize + entry.tail.size());
        std::size_t at = out.size();
        out.resize(at + sizeof header);
        std::memcpy(out.data() + at, &header, sizeof header);
        appendUnits(out, entry.name);
        out.insert(out.end(), entry.tail.begin(), entry.tail.end());
    }

    OrvoStyleTable table;
    std::memset(&table, 0, sizeof table);
    // Without an override the size runs from the table's start to the end of the block, so it
    // covers both areas and all records.
    table.tableSize = tableSizeSet_ ? tableSize_ : static_cast<std::uint32_t>(out.size() - where.table);
    table.tableHeaderSize = tableHeaderSize;
    table.areaSize1 = areaSize1_;
    table.areaSize2 = areaSize2_;
    table.styleCount = styleCountSet_ ? styleCount_ : static_cast<std::uint16_t>(entries_.size());
    std::memcpy(out.data() + where.table, &table, sizeof table);

    OrvoStyleDataHeader header;
    header.formatVersion = version_;
    header.sectionCount = static_cast<std::uint16_t>(sections_.size());
    header.firstSectionOffset = where.firstSection;
    header.extraItemCount = extraItemCount_;
    header.firstExtraItemOffset = where.firstExtraItem;
    std::memcpy(out.data(), &header, sizeof header);

    // The offsets are moved out only here, after the table and data header have used them.
    if (layout)
        *layout = std::move(where);
    return out;
}

HGLOBAL StyleBlockBuilder::buildBlock(BlockLayout *layout) const { return makeGlobalBlock(build(layout)); }

HGLOBAL makeGlobalBlock(const std::vector<std::uint8_t> &bytes) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes.size());
    if (!block)
        throw std::runtime_error("GlobalAlloc failed");
    // An empty vector skips the lock: on Windows a movable block of zero bytes is a discarded one,
    // and locking it would fail.
    if (!bytes.empty()) {
        void *p = GlobalLock(block);
        if (!p) {
            // The handle has not reached the caller yet, so it must be freed here or it would
            // leak.
            GlobalFree(block);
            throw std::runtime_error("GlobalLock failed");
        }
        std::memcpy(p, bytes.data(), bytes.size());
        GlobalUnlock(block);
    }
    return block;
}

} // namespace orvo::host
