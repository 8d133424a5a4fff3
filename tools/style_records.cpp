#include "style_records.h"

#include <cstring>

#include "tool_error.h"

namespace orvotool {

namespace {

template <class T> T readAt(const std::uint8_t *p) {
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

template <class T> void append(std::vector<std::uint8_t> &out, const T &value) {
    auto p = reinterpret_cast<const std::uint8_t *>(&value);
    out.insert(out.end(), p, p + sizeof value);
}

[[noreturn]] void malformed(const std::string &origin, std::size_t index, const std::string &what) {
    throw ToolError(origin + ": record " + std::to_string(index + 1) + " " + what);
}

std::uint32_t attributeSize(const AttributeEntry &a) {
    if (a.hasCell) return ORVO_TABLE_DISPLAY_SIZE;
    if (a.hasAmount) return ORVO_MEASURE_SIZE;
    return static_cast<std::uint32_t>(ORVO_ATTR_SIZE + a.extra.size());
}

} // namespace

OrvoStyleRecordHeader emptyRecordHeader() {
    OrvoStyleRecordHeader h{};
    h.textColor = ORVO_TEXT_COLOR_UNSET;
    h.backColor = ORVO_BACK_COLOR_UNSET;
    return h;
}

std::vector<StyleEntry> readStyleList(const std::uint8_t *block, std::size_t size, const std::string &origin) {
    if (size < ORVO_LIST_HEADER_SIZE) throw ToolError(origin + ": shorter than a style list header");
    auto list = readAt<OrvoStyleListHeader>(block);
    if (list.headerSize != ORVO_LIST_HEADER_SIZE || list.listTag != ORVO_LIST_TAG || list.usedSize < list.headerSize ||
        list.usedSize > size)
        throw ToolError(origin + ": the header is not that of a style list");

    std::vector<StyleEntry> styles;
    styles.reserve(list.recordCount);
    std::size_t pos = list.headerSize;
    const std::size_t end = list.usedSize;
    for (std::uint32_t i = 0; i < list.recordCount; ++i) {
        if (end - pos < ORVO_RECORD_HEADER_SIZE) malformed(origin, i, "reaches past the end of the block");
        StyleEntry style;
        style.header = readAt<OrvoStyleRecordHeader>(block + pos);
        const std::size_t recordSize = style.header.recordSize;
        if (recordSize < ORVO_RECORD_HEADER_SIZE || recordSize > end - pos) malformed(origin, i, "has an impossible recordSize");
        const std::size_t nameSize = style.header.nameSize;
        if (nameSize < 2 || nameSize % 2 != 0 || nameSize > recordSize - ORVO_RECORD_HEADER_SIZE)
            malformed(origin, i, "has an impossible nameSize");
        const std::uint8_t *name = block + pos + ORVO_RECORD_HEADER_SIZE;
        for (std::size_t k = 0; k + 2 < nameSize; k += 2) style.name.push_back(readAt<char16_t>(name + k));

        std::size_t at = ORVO_RECORD_HEADER_SIZE + nameSize;
        while (at < recordSize) {
            if (recordSize - at < ORVO_ATTR_SIZE) malformed(origin, i, "ends inside an attribute record");
            AttributeEntry a;
            a.head = readAt<OrvoAttributeRecord>(block + pos + at);
            const std::size_t attrSize = a.head.attrSize;
            if (attrSize < ORVO_ATTR_SIZE || attrSize > recordSize - at)
                malformed(origin, i, "has an attribute record of impossible size");
            const std::uint8_t *body = block + pos + at + ORVO_ATTR_SIZE;
            if (attrSize == ORVO_MEASURE_SIZE) {
                a.hasAmount = true;
                a.amount = readAt<std::int32_t>(body);
            } else if (attrSize == ORVO_TABLE_DISPLAY_SIZE && a.head.attrKind == ORVO_ATTR_DISPLAY) {
                a.hasCell = true;
                a.cell = readAt<OrvoTableCellExtension>(body);
            } else {
                a.extra.assign(body, body + (attrSize - ORVO_ATTR_SIZE));
            }
            style.attributes.push_back(std::move(a));
            at += attrSize;
        }
        styles.push_back(std::move(style));
        pos += recordSize;
    }
    return styles;
}

std::vector<std::uint8_t> writeStyleRecord(const StyleEntry &style) {
    std::vector<std::uint8_t> out;
    OrvoStyleRecordHeader h = style.header;
    std::size_t size = ORVO_RECORD_HEADER_SIZE + 2 * (style.name.size() + 1);
    for (const auto &a : style.attributes) size += attributeSize(a);
    if (size > UINT32_MAX || 2 * (style.name.size() + 1) > UINT16_MAX)
        throw ToolError("style name too long for a record");
    h.recordSize = static_cast<std::uint32_t>(size);
    h.nameSize = static_cast<std::uint16_t>(2 * (style.name.size() + 1));
    out.reserve(size);
    append(out, h);
    for (char16_t u : style.name) append(out, u);
    append(out, char16_t{0});
    for (const auto &a : style.attributes) {
        OrvoAttributeRecord head = a.head;
        head.attrSize = attributeSize(a);
        append(out, head);
        if (a.hasCell)
            append(out, a.cell);
        else if (a.hasAmount)
            append(out, a.amount);
        else
            out.insert(out.end(), a.extra.begin(), a.extra.end());
    }
    return out;
}

std::size_t recordBytes(const std::vector<StyleEntry> &styles) {
    std::size_t total = 0;
    for (const auto &s : styles) {
        total += ORVO_RECORD_HEADER_SIZE + 2 * (s.name.size() + 1);
        for (const auto &a : s.attributes) total += attributeSize(a);
    }
    return total;
}

std::vector<std::uint8_t> writeStyleList(const std::vector<StyleEntry> &styles) {
    std::vector<std::uint8_t> out(ORVO_LIST_HEADER_SIZE);
    for (const auto &s : styles) {
        auto bytes = writeStyleRecord(s);
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    OrvoStyleListHeader h{static_cast<std::uint32_t>(out.size()), ORVO_LIST_HEADER_SIZE, ORVO_LIST_TAG,
                          static_cast<std::uint32_t>(styles.size())};
    std::memcpy(out.data(), &h, sizeof h);
    return out;
}

} // namespace orvotool
