#include "export/export_driver.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "export/export_mapping.h"
#include "filter/filter_error.h"
#include "filter/platform/platform.h"

namespace orvo {
namespace {

// Characters that cannot stand in a selector: a style name holding one of
// them fails the whole export.
constexpr std::string_view forbiddenSelectorChars = "#{}/@\\";

// Room for the declarations a style usually receives.
constexpr std::size_t declarationsPerStyle = 16;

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

// Whether the zero-terminated name of the record at offset is "body" in any
// letter case. Read in place, with the bounds checks of readRecordName (a
// name without a terminator inside the block is malformed), but without
// making a copy of the name for every record that has a base.
bool nameIsBody(const BlockView &block, std::uint64_t offset) {
    constexpr std::u16string_view body = u"body";
    bool same = true;
    std::size_t length = 0;
    for (std::uint64_t at = offset + ORVO_RECORD_HEADER_SIZE;; at += 2, ++length) {
        const char16_t unit = block.u16(at);
        if (unit == 0)
            return same && length == body.size();
        if (length >= body.size() || asciiLower(unit) != body[length])
            same = false;
    }
}

// Reduces a record against its base style, if it has one that the
// reduction may use: a position from 2 up to the table's count whose name is
// not "body". A base position past the table leaves the record as it is.
void reduceRecord(StyleTableCopy &table, OrvoStyleRecordHeader &record) {
    const int basePosition = static_cast<std::int16_t>(record.parentIndex); // counted from 1
    if (basePosition <= 1 || basePosition > table.count())
        return;
    const auto baseIndex = static_cast<std::uint16_t>(basePosition - 1);
    if (nameIsBody(table.block(), table.offsetOf(baseIndex)))
        return;
    reduceAgainstBase(record, table.current(baseIndex));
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
    // 0, not the not-set marker: a paragraph style then states black.
    ORVO_REDUCE(textColor, 0, ORVO_CHAR_TEXT_COLOR)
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

void exportStyle(const OrvoStyleRecordHeader &record, std::u16string_view name, Stylesheet &sheet,
                 int screenDpi) {
    DeclarationList scratch;
    exportStyle(record, name, sheet, screenDpi, scratch);
}

void exportStyle(const OrvoStyleRecordHeader &record, std::u16string_view name, Stylesheet &sheet, int screenDpi,
                 DeclarationList &scratch) {
    std::string selector;
    if (!name.empty()) {
        const int units = static_cast<int>(name.size());
        const int bytes = platform::wideToAnsi(name.data(), units, nullptr, 0);
        if (bytes <= 0)
            fail(FilterError::BadInput);
        selector.resize(static_cast<std::size_t>(bytes));
        if (platform::wideToAnsi(name.data(), units, selector.data(), bytes) != bytes)
            fail(FilterError::BadInput);
    }
    if (selector.find_first_of(forbiddenSelectorChars) != std::string::npos)
        fail(FilterError::BadStyleName);
    std::replace(selector.begin(), selector.end(), ' ', '_');

    const bool isBodyStyle = record.nameSize == 10 && name.size() >= 4 &&
                             equalsIgnoringAsciiCase(name.substr(0, 4), u"body");

    // The rule and everything in it are made in the sheet's arena. The
    // declarations gather in the caller's reused list first, so that the
    // rule's own list is made once at its exact size.
    scratch.clear();
    scratch.reserve(declarationsPerStyle);
    mapStyleDeclarations(record, isBodyStyle, screenDpi, scratch, sheet.arena());
    if (scratch.empty())
        return;
    DeclarationList declarations(std::make_move_iterator(scratch.begin()), std::make_move_iterator(scratch.end()),
                                 sheet.arena());
    scratch.clear();
    const ModelFactory &factory = ModelFactory::instance();
    SelectorList selectors(sheet.arena());
    selectors.reserve(1);
    selectors.push_back(factory.makeSimpleSelector(selector, sheet.arena()));
    sheet.addRule(factory.makeRule(std::move(selectors), std::move(declarations), sheet.arena()));
}

void writeRule(const Rule &rule, TextBuffer &out) {
    out.append(rule.selectors().front()->text());
    out.append(" {");
    for (const auto &declaration : rule.declarations()) {
        const char *property = propertyNameOf(declaration->property());
        out.append("\r\n\t");
        out.append(property ? property : "");
        if (declaration->property() == PropertyId::FontFamily) {
            out.append(": '");
            out.append(declaration->value());
            out.append("';");
        } else {
            out.append(": ");
            out.append(declaration->value());
            out.append(";");
        }
    }
    out.append("\r\n}\r\n");
    out.ruleDone();
}

void writeStyleSheet(const BlockView &block, const OrvoStyleDataHeader &header, Stylesheet &sheet,
                     TextBuffer &out, int screenDpi) {
    const StyleTableLocation where = findStyleTable(block, header);
    if (where.styleCount == 0)
        return;

    StyleTableCopy table(block, where);
    DeclarationList scratch; // one style's declarations while they are mapped
    bool defaultStyleFound = false;
    for (std::uint16_t pos = 0; pos < table.count(); ++pos) {
        OrvoStyleRecordHeader &record = table.visit(pos);
        if (record.nameSize < 3)
            continue;
        if (record.styleKind != ORVO_KIND_PARAGRAPH && record.styleKind != ORVO_KIND_CHARACTER)
            continue;
        const std::u16string name = readRecordName(block, table.offsetOf(pos));
        // Only the first record named like the default style is the default style.
        if (!defaultStyleFound && record.nameSize >= 9 && isDefaultStyleName(name)) {
            defaultStyleFound = true;
            continue;
        }
        reduceRecord(table, record);
        exportStyle(record, name, sheet, screenDpi, scratch);
    }

    // Writing starts only once every style is mapped: a bad style name
    // leaves no text behind.
    for (const auto &rule : sheet.rules())
        writeRule(*rule, out);
}

} // namespace orvo
