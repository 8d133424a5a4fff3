/*
 * Checks a style list block and turns its records into values that can be inspected. A visit
 * checks the list header, walks all records once to validate and count them, and walks them again
 * to hand each to the visitor. Parsing is a visit that collects the records and then looks at the
 * bytes past usedSize. The overload for a global memory block adds locking around that. Malformed
 * input ends in a std::runtime_error that gives the offset from the start of the block.
 */
#include <orvocss/host/style_list_reader.h>

#include <cstring>
#include <stdexcept>

namespace orvo::host {

namespace {

[[noreturn]] void malformed(const std::string &what, std::size_t offset) {
    throw std::runtime_error("malformed StyleListBlock at offset " + std::to_string(offset) + ": " + what);
}

template <class T> T readAt(const std::uint8_t *bytes, std::size_t size, std::size_t offset, const char *what) {
    // Testing offset first keeps the subtraction from wrapping, and no sum is formed that could
    // overflow. With size 10 and offset 8, a 4-byte value is refused because only 2 bytes remain.
    if (offset > size || size - offset < sizeof(T))
        malformed(std::string(what) + " runs past the end", offset);
    T value;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

// Here end is the list's usedSize, not the block size, so a record cannot reach into unused bytes
// behind the list.
ListedStyle readRecord(const std::uint8_t *bytes, std::size_t end, std::size_t at) {
    ListedStyle style;
    style.offset = static_cast<std::uint32_t>(at);
    style.header = readAt<OrvoStyleRecordHeader>(bytes, end, at, "record header");
    const std::uint32_t recordSize = style.header.recordSize;
    const std::uint16_t nameSize = style.header.nameSize;
    // The header read has already shown that at lies within end, so the difference cannot wrap.
    if (recordSize > end - at)
        malformed("recordSize " + std::to_string(recordSize) + " runs past usedSize", at);
    // The smallest valid size, 2, is an empty name with just its terminator.
    if (nameSize < 2 || nameSize % 2 != 0)
        malformed("nameSize " + std::to_string(nameSize) + " is not a whole UTF-16 text", at);
    // The name is copied below without further bounds checks, so this test has to come first. It
    // also makes recordSize non-zero, which keeps the loops in visit moving forward.
    if (recordSize < ORVO_RECORD_HEADER_SIZE + std::uint32_t{nameSize})
        malformed("recordSize is smaller than header and name", at);
    const std::size_t nameAt = at + ORVO_RECORD_HEADER_SIZE;
    // Stops before the terminator: with nameSize 6 the units at 0 and 2 are read, and the one at 4
    // is checked afterwards.
    for (std::size_t i = 0; i + 2 < nameSize; i += 2) {
        std::uint16_t unit;
        std::memcpy(&unit, bytes + nameAt + i, 2);
        if (unit == 0)
            malformed("name holds a zero unit before its end", nameAt + i);
        style.name.push_back(static_cast<char16_t>(unit));
    }
    std::uint16_t terminator;
    std::memcpy(&terminator, bytes + nameAt + nameSize - 2, 2);
    if (terminator != 0)
        malformed("name does not end in a zero unit", nameAt + nameSize - 2);

    const std::size_t recordEnd = at + recordSize;
    // Attributes must fill the rest of the record exactly. Leftover bytes too few for an attribute
    // record make the next read throw.
    for (std::size_t p = nameAt + nameSize; p < recordEnd;) {
        ListedAttribute attribute;
        // Relative to the record, whereas style.offset counts from the start of the list.
        attribute.offset = static_cast<std::uint32_t>(p - at);
        attribute.head = readAt<OrvoAttributeRecord>(bytes, recordEnd, p, "attribute record");
        const std::uint32_t attrSize = attribute.head.attrSize;
        // The size alone decides which extra part follows the common head. Refusing other values,
        // 0 included, also ensures that p advances.
        if (attrSize != ORVO_ATTR_SIZE && attrSize != ORVO_MEASURE_SIZE && attrSize != ORVO_TABLE_DISPLAY_SIZE)
            malformed("attrSize " + std::to_string(attrSize) + " is not 20, 24 or 52", p);
        if (attrSize > recordEnd - p)
            malformed("attribute record runs past recordSize", p);
        if (attrSize == ORVO_MEASURE_SIZE)
            attribute.amount = readAt<std::int32_t>(bytes, recordEnd, p + ORVO_ATTR_SIZE, "attrAmount");
        if (attrSize == ORVO_TABLE_DISPLAY_SIZE)
            attribute.tableCell =
                readAt<OrvoTableCellExtension>(bytes, recordEnd, p + ORVO_ATTR_SIZE, "table-cell extension");
        style.attributes.push_back(attribute);
        p += attrSize;
    }
    return style;
}

} // namespace

OrvoStyleListHeader StyleListReader::visit(const std::uint8_t *bytes, std::size_t size,
                                           const std::function<void(const ListedStyle &)> &visitor) {
    const auto header = readAt<OrvoStyleListHeader>(bytes, size, 0, "list header");
    if (header.headerSize != ORVO_LIST_HEADER_SIZE)
        malformed("headerSize is " + std::to_string(header.headerSize), 4);
    if (header.listTag != ORVO_LIST_TAG)
        malformed("listTag is " + std::to_string(header.listTag), 8);
    if (header.usedSize < ORVO_LIST_HEADER_SIZE || header.usedSize > size)
        malformed("usedSize " + std::to_string(header.usedSize) + " outside the block", 0);
    // The records are counted before any is handed on, so that a visitor
    // never sees part of a list whose count is wrong.
    const std::size_t end = header.usedSize;
    std::size_t records = 0;
    // Each record is known to end within usedSize, so the walk stops exactly at end. A usedSize
    // equal to the header size gives no records.
    for (std::size_t at = ORVO_LIST_HEADER_SIZE; at < end; ++records)
        at += readRecord(bytes, end, at).header.recordSize;
    if (records != header.recordCount)
        malformed("recordCount " + std::to_string(header.recordCount) + " but " + std::to_string(records) + " records",
                  12);
    // Records are read afresh instead of being kept from the first pass, so the bytes must not
    // change in between. The visitor's reference is valid only during its call.
    for (std::size_t at = ORVO_LIST_HEADER_SIZE; at < end;) {
        const ListedStyle style = readRecord(bytes, end, at);
        visitor(style);
        at += style.header.recordSize;
    }
    return header;
}

StyleList StyleListReader::parse(const std::uint8_t *bytes, std::size_t size) {
    StyleList list;
    list.blockSize = size;
    list.header = visit(bytes, size, [&list](const ListedStyle &style) { list.styles.push_back(style); });
    // Relies on visit having checked that usedSize is within size. Non-zero bytes here are
    // recorded, not treated as an error.
    for (std::size_t i = list.header.usedSize; i < size; ++i)
        if (bytes[i] != 0)
            list.zeroPastUsedSize = false;
    return list;
}

StyleList StyleListReader::parse(HGLOBAL block) {
    if (!block)
        throw std::runtime_error("no StyleListBlock");
    // GlobalSize may report more than was asked for at allocation, which is why usedSize, not this
    // size, bounds the records.
    std::size_t size = GlobalSize(block);
    const auto *bytes = static_cast<const std::uint8_t *>(GlobalLock(block));
    if (!bytes)
        throw std::runtime_error("StyleListBlock cannot be locked");
    // The block is unlocked on both paths, as parsing throws on malformed input. It is never freed
    // here and stays with the caller.
    try {
        StyleList list = parse(bytes, size);
        GlobalUnlock(block);
        return list;
    } catch (...) {
        GlobalUnlock(block);
        throw;
    }
}

std::string asciiName(const std::u16string &name) {
    std::string out;
    for (char16_t unit : name)
        out.push_back(unit >= 0x20 && unit < 0x7F ? static_cast<char>(unit) : '?');
    return out;
}

} // namespace orvo::host
