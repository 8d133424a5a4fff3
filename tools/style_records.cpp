/*
 * Converts style list blocks into StyleEntry values and back into bytes. Reading goes through
 * forEachStyle, which copies what StyleListReader reports into an entry and moves that entry to
 * the callback; readStyleList merely collects the entries. Writing is layered: writeStyleRecord
 * puts the output of attributeBytes behind the header and name, and writeStyleList joins the
 * records behind a list header. Sizes are derived again on the way out, so code that edits an
 * entry need not keep its size fields right.
 */
#include "style_records.h"

#include <cstring>

#include <stdexcept>

#include <orvocss/host/style_list_reader.h>
#include "tool_error.h"

namespace orvotool {

namespace {

// Copies the object's memory as it stands, in host byte order and with any padding, so T must be
// trivially copyable.
template <class T> void append(std::vector<std::uint8_t> &out, const T &value) {
    auto p = reinterpret_cast<const std::uint8_t *>(&value);
    out.insert(out.end(), p, p + sizeof value);
}

// A cell wins over an amount when both flags are set. attributeBytes tests the flags in the same
// order; the two must agree, or attrSize would not match the bytes that follow.
std::uint32_t attributeSize(const AttributeEntry &a) {
    if (a.hasCell) return ORVO_TABLE_DISPLAY_SIZE;
    if (a.hasAmount) return ORVO_MEASURE_SIZE;
    return ORVO_ATTR_SIZE;
}

} // namespace

OrvoStyleRecordHeader emptyRecordHeader() {
    OrvoStyleRecordHeader h{};
    // Zero would read as black, so both colours need their own marker for not set.
    h.textColor = ORVO_TEXT_COLOR_UNSET;
    h.backColor = ORVO_BACK_COLOR_UNSET;
    return h;
}

void forEachStyle(const std::uint8_t *block, std::size_t size, const std::function<void(StyleEntry &&)> &visit,
                  const std::string &origin) {
    const auto toEntry = [&visit](const orvo::host::ListedStyle &listed) {
        StyleEntry style;
        style.header = listed.header;
        style.name = listed.name;
        for (const auto &attribute : listed.attributes) {
            AttributeEntry a;
            a.head = attribute.head;
            if (attribute.amount) {
                a.hasAmount = true;
                a.amount = *attribute.amount;
            }
            if (attribute.tableCell) {
                a.hasCell = true;
                a.cell = *attribute.tableCell;
            }
            style.attributes.push_back(a);
        }
        visit(std::move(style));
    };
    try {
        orvo::host::StyleListReader::visit(block, size, toEntry);
    } catch (const ToolError &) {
        // visit runs inside this try block, so a ToolError it throws passes on as it is, without
        // origin in front.
        throw;
    } catch (const std::runtime_error &e) {
        throw ToolError(origin + ": " + e.what());
    }
}

std::vector<StyleEntry> readStyleList(const std::uint8_t *block, std::size_t size, const std::string &origin) {
    std::vector<StyleEntry> styles;
    forEachStyle(block, size, [&styles](StyleEntry &&style) { styles.push_back(std::move(style)); }, origin);
    return styles;
}

std::vector<std::uint8_t> attributeBytes(const StyleEntry &style) {
    std::vector<std::uint8_t> out;
    for (const auto &a : style.attributes) {
        OrvoAttributeRecord head = a.head;
        head.attrSize = attributeSize(a);
        append(out, head);
        if (a.hasCell)
            append(out, a.cell);
        else if (a.hasAmount)
            append(out, a.amount);
    }
    return out;
}

std::vector<std::uint8_t> writeStyleRecord(const StyleEntry &style) {
    const std::vector<std::uint8_t> attributes = attributeBytes(style);
    const std::size_t size = ORVO_RECORD_HEADER_SIZE + 2 * (style.name.size() + 1) + attributes.size();
    // nameSize has 16 bits and counts the terminator: 32766 units give 65534 bytes and fit, 32767
    // give 65536 and throw.
    if (size > UINT32_MAX || 2 * (style.name.size() + 1) > UINT16_MAX) throw ToolError("style name too long for a record");
    OrvoStyleRecordHeader h = style.header;
    h.recordSize = static_cast<std::uint32_t>(size);
    h.nameSize = static_cast<std::uint16_t>(2 * (style.name.size() + 1));
    std::vector<std::uint8_t> out;
    out.reserve(size);
    append(out, h);
    for (char16_t u : style.name) append(out, u);
    append(out, char16_t{0});
    out.insert(out.end(), attributes.begin(), attributes.end());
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
    // The total is known only now, so the header goes into the space reserved at the start of out.
    OrvoStyleListHeader h{static_cast<std::uint32_t>(out.size()), ORVO_LIST_HEADER_SIZE, ORVO_LIST_TAG,
                          static_cast<std::uint32_t>(styles.size())};
    std::memcpy(out.data(), &h, sizeof h);
    return out;
}

} // namespace orvotool
