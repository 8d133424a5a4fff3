#include "export/export_driver.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "export/css_writer.h"
#include "export/export_mapping.h"
#include "filter/filter_error.h"
#include "filter/platform/platform.h"

namespace orvo {
namespace {

// Characters that cannot stand in a selector: a style name holding one of
// them fails the whole export, unless a backslash before it escapes it.
constexpr bool isForbiddenInSelector(char c) {
    return c == '#' || c == '{' || c == '}' || c == '/' || c == '@';
}

// Braces fail even when escaped: the import knows no escapes and would cut
// the written selector at them, so the rule could not come back whole.
constexpr bool isForbiddenEvenEscaped(char c) { return c == '{' || c == '}'; }

char16_t asciiUpper(char16_t unit) { return unit >= u'a' && unit <= u'z' ? unit - (u'a' - u'A') : unit; }
char16_t asciiLower(char16_t unit) { return unit >= u'A' && unit <= u'Z' ? unit + (u'a' - u'A') : unit; }

bool equalsIgnoringAsciiCase(std::u16string_view name, std::u16string_view lowerText) {
    return name.size() == lowerText.size() &&
           std::equal(name.begin(), name.end(), lowerText.begin(),
                      [](char16_t a, char16_t b) { return asciiLower(a) == b; });
}

bool isDefaultStyleName(std::u16string_view name) {
    constexpr std::u16string_view marker = u"[NORMAL]";
    return name.size() == marker.size() &&
           std::equal(name.begin(), name.end(), marker.begin(),
                      [](char16_t a, char16_t b) { return asciiUpper(a) == b; });
}

// The style table as an in-place reduction, run in table order, would leave
// it, without writing the host's block: every record the walk has reached is
// kept as a header copy in its current state (reduced once its turn has
// come), so a base style that precedes a record is seen reduced and one that
// follows it as the host wrote it. Record offsets are recorded as they become
// known, so the k-th record is found without walking the table again.
class StyleTableCopy {
public:
    StyleTableCopy(const BlockView &block, const StyleTableLocation &where)
        : block_(block), count_(where.styleCount) {
        // The count is the host's word: reserve no more than the block can hold.
        const std::uint64_t room = block.size() > where.firstRecord ? block.size() - where.firstRecord : 0;
        const auto expected = static_cast<std::size_t>(std::min<std::uint64_t>(count_, room / ORVO_RECORD_HEADER_SIZE + 1));
        offsets_.reserve(expected + 1);
        headers_.reserve(expected);
        offsets_.push_back(where.firstRecord);
    }

    const BlockView &block() const { return block_; }
    std::uint16_t count() const { return count_; }
    // How many records the table can hold at most, as far as the block tells.
    std::size_t recordsExpected() const { return headers_.capacity(); }

    // Position pos (from 0) is the next record of the walk: read its header
    // into the copy. Every record must lie inside the block and hold at least
    // its own header and name; a shorter one (a recordSize of 0 among them)
    // would make the walk visit the same bytes again and again.
    OrvoStyleRecordHeader &visit(std::uint16_t pos) {
        const std::uint64_t offset = offsetOf(pos);
        const OrvoStyleRecordHeader header = readRecordHeader(block_, offset);
        block_.require(offset, header.recordSize);
        if (header.recordSize < std::uint64_t{ORVO_RECORD_HEADER_SIZE} + header.nameSize)
            fail(FilterError::BadInput);
        headers_.push_back(header);
        return headers_.back();
    }

    // The header of a record the walk has reached, as it is now.
    const OrvoStyleRecordHeader &visited(std::uint16_t pos) const { return headers_[pos]; }

    // The header of the record at pos as the reduction sees it now.
    OrvoStyleRecordHeader current(std::uint16_t pos) {
        if (pos < headers_.size())
            return headers_[pos];
        return readRecordHeader(block_, offsetOf(pos));
    }

    std::uint64_t offsetOf(std::uint16_t pos) {
        while (offsets_.size() <= pos) {
            const std::uint64_t last = offsets_.back();
            offsets_.push_back(last + block_.u32(last)); // recordSize
        }
        return offsets_[pos];
    }

private:
    const BlockView &block_;
    std::uint16_t count_;
    std::vector<std::uint64_t> offsets_;
    std::vector<OrvoStyleRecordHeader> headers_;
};

// Whether the name of the record at offset is "body" in any letter case.
// Read in place, and no further than "body" and its terminator: a record
// that has a base costs the same whatever the length of the base's name.
bool nameIsBody(const BlockView &block, std::uint64_t offset, const OrvoStyleRecordHeader &header) {
    constexpr std::u16string_view body = u"body";
    const std::uint8_t *name = block.data() + recordNameStart(block, offset, header);
    const std::size_t units = header.nameSize / 2;
    for (std::size_t i = 0; i <= body.size() && i < units; ++i) {
        const auto unit = static_cast<char16_t>(name[2 * i] | name[2 * i + 1] << 8);
        if (unit == 0)
            return i == body.size();
        if (i == body.size() || asciiLower(unit) != body[i])
            return false;
    }
    return false; // "body" without its terminator inside the name's bytes
}

// Reduces a record against its base style, if it has one that the
// reduction may use: a position from 2 up to the table's count whose name is
// not "body". A base position past the table leaves the record as it is.
void reduceRecord(StyleTableCopy &table, OrvoStyleRecordHeader &record) {
    const int basePosition = static_cast<std::int16_t>(record.parentIndex); // counted from 1
    if (basePosition <= 1 || basePosition > table.count())
        return;
    const auto baseIndex = static_cast<std::uint16_t>(basePosition - 1);
    const OrvoStyleRecordHeader base = table.current(baseIndex);
    if (nameIsBody(table.block(), table.offsetOf(baseIndex), base))
        return;
    reduceAgainstBase(record, base);
}

// A style that is written: its position in the table, where its selector
// text ends in the run of all selector texts, whether it is "body", and its
// first-line indent before the reduction (which decides the list position).
struct PlannedStyle {
    std::uint16_t position;
    bool isBodyStyle;
    std::int16_t ownFirstLineIndent;
    std::size_t selectorEnd;
};

// The name of the record at offset, without its terminator, into name (its
// memory reused from record to record).
void readNameInto(const BlockView &block, std::uint64_t offset, const OrvoStyleRecordHeader &header,
                  std::u16string &name) {
    name.resize(recordNameLength(block, offset, header));
    std::memcpy(name.data(), block.data() + offset + ORVO_RECORD_HEADER_SIZE, 2 * name.size());
}

// The style name as selector text in the ANSI code page, appended to
// selectors: FilterError 11 when it holds a character that cannot stand in a
// selector, spaces turned into underscores. A backslash escapes the byte
// after it from the check, as in CSS: a name that came from a style sheet's
// escaped class name (".sm\\:flex", ".w-1\\/2") is written back as it was read.
void appendSelector(std::u16string_view name, std::string &selectors) {
    const std::size_t start = selectors.size();
    if (!name.empty()) {
        // Four bytes for each unit hold the text in any code page: one call.
        const int units = static_cast<int>(name.size());
        const std::size_t room = 4 * name.size();
        if (room > static_cast<std::size_t>(std::numeric_limits<int>::max()))
            fail(FilterError::BadInput);
        selectors.resize(start + room);
        const int bytes = platform::wideToAnsi(name.data(), units, selectors.data() + start, static_cast<int>(room));
        if (bytes <= 0)
            fail(FilterError::BadInput);
        selectors.resize(start + static_cast<std::size_t>(bytes));
    }
    bool escaped = false; // a backslash that escapes nothing itself stands before the byte
    for (auto at = selectors.begin() + static_cast<std::ptrdiff_t>(start); at != selectors.end(); ++at) {
        if ((!escaped && isForbiddenInSelector(*at)) || isForbiddenEvenEscaped(*at))
            fail(FilterError::BadStyleName);
        escaped = !escaped && *at == '\\';
        if (*at == ' ')
            *at = '_';
    }
}

} // namespace

void reduceAgainstBase(OrvoStyleRecordHeader &r, const OrvoStyleRecordHeader &base) {
    // Fields of the packed header cannot bind to references: compare by name.
#define ORVO_REDUCE(field, cleared, validBit)                                                                \
    if (r.field == base.field) {                                                                             \
        r.field = cleared;                                                                                   \
        r.charValidFlags &= ~static_cast<std::uint32_t>(validBit);                                           \
    }

    ORVO_REDUCE(fontSize, 0, ORVO_CHAR_FONT_SIZE)
    if (strncmp(r.fontName, base.fontName, sizeof r.fontName) == 0) {
        std::memset(r.fontName, 0, sizeof r.fontName);
        std::memset(r.fontNameWide, 0, sizeof r.fontNameWide);
        r.charValidFlags &= ~ORVO_CHAR_FONT_NAME;
    }
    ORVO_REDUCE(fontWeight, 0, ORVO_CHAR_FONT_WEIGHT)
    ORVO_REDUCE(italic, 0, ORVO_CHAR_ITALIC)
    ORVO_REDUCE(underline, 0, ORVO_CHAR_UNDERLINE)
    ORVO_REDUCE(strikeout, 0, ORVO_CHAR_STRIKEOUT)
    // The not-set marker, so that no colour is written: the style takes its
    // base's colour, whatever it is (a 0 would be written as black).
    ORVO_REDUCE(textColor, ORVO_TEXT_COLOR_UNSET, ORVO_CHAR_TEXT_COLOR)
    ORVO_REDUCE(backColor, ORVO_BACK_COLOR_UNSET_REDUCED, ORVO_CHAR_BACK_COLOR)

    // Paragraph and list fields have no valid bits to clear.
    ORVO_REDUCE(paragraphFlags, 0, 0)
    ORVO_REDUCE(leftIndent, 0, 0)
    ORVO_REDUCE(rightIndent, 0, 0)
    ORVO_REDUCE(firstLineIndent, 0, 0)
    ORVO_REDUCE(spaceBefore, 0, 0)
    ORVO_REDUCE(spaceAfter, 0, 0)
    ORVO_REDUCE(lineSpacing, 0, 0)
    if (r.lineSpacing == 100) // single spacing says nothing
        r.lineSpacing = 0;
    ORVO_REDUCE(borderFlags, 0, 0)
    ORVO_REDUCE(borderWidth, 0, 0)
    ORVO_REDUCE(borderDistance, 0, 0)
    ORVO_REDUCE(listType, ORVO_LIST_NONE, 0)
    ORVO_REDUCE(listLevel, 0, 0)
    ORVO_REDUCE(listWordA, 0, 0)
    ORVO_REDUCE(listWordC, 0, 0)
    ORVO_REDUCE(listWordD, 0, 0)
    ORVO_REDUCE(listWordE, 0, 0)
    ORVO_REDUCE(bulletChar, 0, 0)
#undef ORVO_REDUCE
}

void writeRule(const Rule &rule, TextBuffer &out) {
    RuleWriter writer(out, rule.selectors().front()->text());
    writer.open();
    for (const auto &declaration : rule.declarations())
        writer.writeDeclaration(declaration->property(), declaration->value());
    writer.close();
}

void writeStyleSheet(const BlockView &block, const OrvoStyleDataHeader &header, TextBuffer &out, int screenDpi) {
    const StyleTableLocation where = findStyleTable(block, header);
    if (where.styleCount == 0)
        return;

    // First every style is checked, reduced and given its selector text:
    // a bad record or style name leaves no text behind.
    StyleTableCopy table(block, where);
    std::vector<PlannedStyle> styles;
    styles.reserve(table.recordsExpected());
    std::string selectors; // every style's selector text, one after the other
    std::u16string name;   // the name of the record at hand
    bool defaultStyleFound = false;
    for (std::uint16_t pos = 0; pos < table.count(); ++pos) {
        OrvoStyleRecordHeader &record = table.visit(pos);
        if (record.nameSize < 3)
            continue;
        if (record.styleKind != ORVO_KIND_PARAGRAPH && record.styleKind != ORVO_KIND_CHARACTER)
            continue;
        readNameInto(block, table.offsetOf(pos), record, name);
        // Only the first record named like the default style is the default style.
        if (!defaultStyleFound && record.nameSize >= 9 && isDefaultStyleName(name)) {
            defaultStyleFound = true;
            continue;
        }
        const std::int16_t ownFirstLineIndent = record.firstLineIndent;
        reduceRecord(table, record);
        appendSelector(name, selectors);
        const bool isBodyStyle = record.nameSize == 10 && name.size() >= 4 &&
                                 equalsIgnoringAsciiCase(std::u16string_view(name).substr(0, 4), u"body");
        styles.push_back({pos, isBodyStyle, ownFirstLineIndent, selectors.size()});
    }

    // Then each style is written as its rule, straight from its reduced header.
    // The progress lets the memory block grow to about the size of the whole text.
    const auto total = static_cast<std::uint32_t>(styles.size());
    std::size_t selectorStart = 0;
    for (std::uint32_t done = 0; done < total; ++done) {
        const PlannedStyle &style = styles[done];
        const std::string_view selector(selectors.data() + selectorStart, style.selectorEnd - selectorStart);
        selectorStart = style.selectorEnd;
        RuleWriter writer(out, selector);
        mapStyleDeclarations(table.visited(style.position), style.ownFirstLineIndent, style.isBodyStyle, screenDpi,
                             writer);
        out.setProgress(done + 1, total);
        writer.close();
    }
}

} // namespace orvo
