/*
 * Walks a style list block from its header through its records and their attributes, and reports
 * the first rule that is broken as text. Sizes are compared with the bytes that remain before
 * anything they cover is read, so a damaged block ends in a message. Decoding runs the same check
 * first and then follows the sizes without testing them again.
 */
#include "style_list_check.h"

#include <cstring>

#include "host_blocks.h"

namespace orvo::rel {

namespace {

// Kinds whose record holds a number with a unit. No kind is also listed in isValueKind, so the
// order of the two tests in checkAttributes does not matter.
bool isMeasureKind(std::uint32_t kind) {
    switch (kind) {
    case ORVO_ATTR_FONT_SIZE_RELATIVE: case ORVO_ATTR_MARGIN_ALL: case ORVO_ATTR_MARGIN_LEFT:
    case ORVO_ATTR_MARGIN_TOP: case ORVO_ATTR_MARGIN_RIGHT: case ORVO_ATTR_MARGIN_BOTTOM:
    case ORVO_ATTR_WIDTH: case ORVO_ATTR_TEXT_INDENT_RELATIVE: case ORVO_ATTR_OFFSET_TOP:
    case ORVO_ATTR_OFFSET_LEFT: case ORVO_ATTR_OFFSET_RIGHT: case ORVO_ATTR_OFFSET_BOTTOM:
    case ORVO_ATTR_HEIGHT:
        return true;
    default:
        return false;
    }
}

// Kinds whose record holds a keyword code in place of a number.
bool isValueKind(std::uint32_t kind) {
    switch (kind) {
    case ORVO_ATTR_DISPLAY: case ORVO_ATTR_WHITE_SPACE: case ORVO_ATTR_POSITION:
    case ORVO_ATTR_FLOAT: case ORVO_ATTR_PAGE_BREAK_AFTER: case ORVO_ATTR_PAGE_BREAK_BEFORE:
        return true;
    default:
        return false;
    }
}

// Takes the n bytes between a record's name and its end. With n = 0 the loop does not run and the
// result is empty, so a record without attributes is valid.
std::string checkAttributes(const std::uint8_t *p, std::size_t n) {
    std::size_t at = 0;
    while (at < n) {
        if (n - at < ORVO_ATTR_SIZE) return "attribute record cut short";
        std::uint32_t size = get32(p + at), kind = get32(p + at + 4), code = get32(p + at + 8);
        std::uint32_t param = get32(p + at + 12);
        // Comparing with the remainder avoids the overflow that at + size could have. A size that
        // is too small fails the exact size tests below, so the walk moves forward.
        if (size > n - at) return "attribute record past the record's end";
        if (isMeasureKind(kind)) {
            if (size != ORVO_MEASURE_SIZE || param != ORVO_MEASURE_PARAM) return "bad measure record";
            if (code != ORVO_CODE_TWIPS && code != ORVO_CODE_PERCENT) return "bad measure unit";
        } else if (isValueKind(kind)) {
            // Display is the one value kind that may come in a second, table-specific size.
            bool tableDisplay = kind == ORVO_ATTR_DISPLAY && size == ORVO_TABLE_DISPLAY_SIZE;
            if (size != ORVO_ATTR_SIZE && !tableDisplay) return "bad value record size";
            if (param != 0) return "value record with a parameter";
            // A range test, so it relies on the keyword codes being numbered without gaps from
            // INLINE to AUTO.
            if (code < ORVO_CODE_INLINE || code > ORVO_CODE_AUTO) return "bad value code";
        } else {
            return "unknown attribute kind " + std::to_string(kind);
        }
        at += size;
    }
    return {};
}

} // namespace

std::string checkStyleList(const std::uint8_t *b, std::size_t blockSize) {
    if (blockSize < ORVO_LIST_HEADER_SIZE) return "block shorter than its header";
    std::uint32_t used = get32(b), headerSize = get32(b + 4), tag = get32(b + 8), count = get32(b + 12);
    if (headerSize != ORVO_LIST_HEADER_SIZE || tag != ORVO_LIST_TAG) return "bad list header";
    if (used < ORVO_LIST_HEADER_SIZE || used > blockSize) return "usedSize outside the block";
    // Leftover bytes after the records count as a fault even though no record covers them.
    for (std::size_t i = used; i < blockSize; ++i)
        if (b[i] != 0) return "non-zero byte past usedSize";
    std::size_t at = ORVO_LIST_HEADER_SIZE;
    std::uint32_t seen = 0;
    while (at < used) {
        // The extra 2 bytes are the smallest name, a lone terminator.
        if (used - at < ORVO_RECORD_HEADER_SIZE + 2) return "record header cut short";
        std::uint32_t size = get32(b + at);
        std::uint16_t nameSize = get16(b + at + 246);
        if (size > used - at) return "record past usedSize";
        // This also rejects a record size of zero and keeps the subtraction for checkAttributes
        // from wrapping.
        if (nameSize < 2 || nameSize % 2 || ORVO_RECORD_HEADER_SIZE + std::size_t{nameSize} > size)
            return "bad nameSize";
        const std::uint8_t *name = b + at + ORVO_RECORD_HEADER_SIZE;
        if (get16(name + nameSize - 2) != 0) return "name without its terminator";
        // nameSize counts bytes and includes the terminator: "Styles" has 14, so u runs from 0 to
        // 10 and the unit at 12 is the terminator.
        for (std::size_t u = 0; u + 2 < nameSize; u += 2)
            if (get16(name + u) == 0) return "zero unit inside a name";
        std::string fault = checkAttributes(name + nameSize, size - ORVO_RECORD_HEADER_SIZE - nameSize);
        if (!fault.empty()) return "record " + std::to_string(seen) + ": " + fault;
        at += size;
        ++seen;
    }
    // Compared last, since the count is known only after the whole walk.
    if (seen != count) return "recordCount " + std::to_string(count) + " but " + std::to_string(seen) + " records";
    return {};
}

std::vector<DecodedRecord> decodeStyleList(const std::uint8_t *b, std::size_t blockSize) {
    std::vector<DecodedRecord> out;
    if (!checkStyleList(b, blockSize).empty()) return out;
    std::uint32_t used = get32(b);
    for (std::size_t at = ORVO_LIST_HEADER_SIZE; at < used;) {
        DecodedRecord r;
        std::memcpy(&r.header, b + at, sizeof r.header);
        const std::uint8_t *name = b + at + ORVO_RECORD_HEADER_SIZE;
        for (std::size_t u = 0; u + 2 < r.header.nameSize; u += 2) r.name.push_back(static_cast<char16_t>(get16(name + u)));
        r.attributes.assign(name + r.header.nameSize, b + at + r.header.recordSize);
        at += r.header.recordSize;
        out.push_back(std::move(r));
    }
    return out;
}

} // namespace orvo::rel
