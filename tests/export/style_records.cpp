/*
 * Builds style records, with the bytes of host blocks made from them, either from calls in a test
 * or from a text table with one style per line. For a table, readStyleTable splits the rows into
 * columns and resolves base styles, applyFields writes each name=value pair through a table of
 * setters, and style() joins the finished header to its name. styleBlockBytes then hands such
 * styles to the block builder. Bad table text is reported as a test failure, and the readers
 * mostly carry on or return early afterwards.
 */
#include "style_records.h"

#include <orvocss/host/style_block_builder.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>

namespace orvo::test {

OrvoStyleRecordHeader paragraphStyle() {
    OrvoStyleRecordHeader r;
    // r has no initializer, so without this every field not assigned below would hold an
    // indeterminate value.
    std::memset(&r, 0, sizeof r);
    r.styleKind = ORVO_KIND_PARAGRAPH;
    r.listType = ORVO_LIST_NONE;
    r.textColor = ORVO_TEXT_COLOR_UNSET;
    r.backColor = ORVO_BACK_COLOR_UNSET;
    return r;
}

OrvoStyleRecordHeader characterStyle() {
    OrvoStyleRecordHeader r = paragraphStyle();
    r.styleKind = ORVO_KIND_CHARACTER;
    return r;
}

void setFontName(OrvoStyleRecordHeader &record, std::string_view name) {
    // Clearing first removes the tail of a longer name, such as one copied from a base style:
    // "Arial" over "Times New Roman" would otherwise read "Arial New Roman".
    std::memset(record.fontName, 0, sizeof record.fontName);
    std::memset(record.fontNameWide, 0, sizeof record.fontNameWide);
    // A longer name is cut to the size of the array, and one that fills it leaves no terminating
    // zero.
    std::memcpy(record.fontName, name.data(), std::min(name.size(), sizeof record.fontName));
    for (std::size_t i = 0; i < name.size() && i < 32; ++i) {
        // Going through unsigned char keeps byte 0xE9 as 0x00E9; a signed char would be
        // sign-extended to 0xFFE9.
        const std::uint16_t unit = static_cast<unsigned char>(name[i]);
        std::memcpy(reinterpret_cast<char *>(record.fontNameWide) + 2 * i, &unit, 2);
    }
}

// Each byte becomes the code unit of the same value. UTF-8 is not decoded, so a two-byte character
// would turn into two units.
std::u16string widen(std::string_view ascii) {
    std::u16string wide;
    for (char c : ascii)
        wide += static_cast<char16_t>(static_cast<unsigned char>(c));
    return wide;
}

TestStyle style(const OrvoStyleRecordHeader &header, std::u16string_view name, std::uint16_t parentIndex) {
    TestStyle s{header, std::u16string(name)};
    // Replaces the index in the header, which may have been copied from a base style along with
    // that style's own parent.
    s.header.parentIndex = parentIndex;
    return s;
}

std::vector<std::uint8_t> styleBlockBytes(const std::vector<TestStyle> &styles, host::BlockLayout *layout) {
    host::StyleBlockBuilder builder;
    for (const TestStyle &s : styles)
        builder.add(s.header, s.name, std::vector<std::uint8_t>(s.trailingBytes, 0));
    return builder.build(layout);
}

namespace {

// Stripping '\r' too lets a table with CR LF ends read like one with LF ends.
std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// Gives one part more than there are separators, each trimmed: "a||b" yields "a", "" and "b", and
// an empty text yields a single empty part.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t at = text.find(separator);
        parts.push_back(trim(text.substr(0, at)));
        if (at == std::string_view::npos)
            return parts;
        text.remove_prefix(at + 1);
    }
}

long number(std::string_view text) {
    const std::string copy(text);
    char *end = nullptr;
    // Base 0 takes the radix from the prefix: 0x10 is 16 and 010 is 8.
    const long value = std::strtol(copy.c_str(), &end, 0);
    // The check does not stop the caller: "12x" fails the test but still returns 12.
    EXPECT_TRUE(end && *end == 0 && !copy.empty()) << "not a number: " << copy;
    return value;
}

using Setter = std::function<void(OrvoStyleRecordHeader &, std::string_view)>;

const std::map<std::string, Setter, std::less<>> &setters() {
// The macro uses one word as both the key and the member, so table files must spell the struct's
// member names. The cast narrows without a range check: -1 in an unsigned 16-bit field is stored
// as 0xFFFF.
#define ORVO_NUMERIC_FIELD(field)                                                                            \
    {#field, [](OrvoStyleRecordHeader &r, std::string_view v) {                                              \
         r.field = static_cast<decltype(r.field)>(number(v));                                                \
     }}
    static const std::map<std::string, Setter, std::less<>> table = {
        {"fontName", [](OrvoStyleRecordHeader &r, std::string_view v) { setFontName(r, v); }},
        ORVO_NUMERIC_FIELD(fontSize),        ORVO_NUMERIC_FIELD(fontWeight),     ORVO_NUMERIC_FIELD(italic),
        ORVO_NUMERIC_FIELD(underline),       ORVO_NUMERIC_FIELD(strikeout),      ORVO_NUMERIC_FIELD(textColor),
        ORVO_NUMERIC_FIELD(backColor),       ORVO_NUMERIC_FIELD(paragraphFlags), ORVO_NUMERIC_FIELD(leftIndent),
        ORVO_NUMERIC_FIELD(rightIndent),     ORVO_NUMERIC_FIELD(firstLineIndent), ORVO_NUMERIC_FIELD(spaceBefore),
        ORVO_NUMERIC_FIELD(spaceAfter),      ORVO_NUMERIC_FIELD(lineSpacing),    ORVO_NUMERIC_FIELD(borderFlags),
        ORVO_NUMERIC_FIELD(borderWidth),     ORVO_NUMERIC_FIELD(borderDistance), ORVO_NUMERIC_FIELD(listType),
        ORVO_NUMERIC_FIELD(listLevel),       ORVO_NUMERIC_FIELD(listByteA),      ORVO_NUMERIC_FIELD(listWordA),
        ORVO_NUMERIC_FIELD(listWordB),       ORVO_NUMERIC_FIELD(listWordC),      ORVO_NUMERIC_FIELD(listWordD),
        ORVO_NUMERIC_FIELD(bulletChar),      ORVO_NUMERIC_FIELD(listWordE),      ORVO_NUMERIC_FIELD(charValidFlags),
        ORVO_NUMERIC_FIELD(paraValidFlags),
    };
#undef ORVO_NUMERIC_FIELD
    return table;
}

// name=value pairs separated by blanks; a value may be "quoted".
void applyFields(OrvoStyleRecordHeader &r, std::string_view fields, int line) {
    fields = trim(fields);
    while (!fields.empty()) {
        const std::size_t equals = fields.find('=');
        ASSERT_NE(equals, std::string_view::npos) << "line " << line << ": " << fields;
        const std::string_view name = trim(fields.substr(0, equals));
        fields.remove_prefix(equals + 1);
        std::string_view value;
        if (!fields.empty() && fields.front() == '"') {
            // The search starts after the opening quote. For "Times New Roman" in quotes the
            // closing one is at 16, so the value is the 15 characters from 1.
            const std::size_t close = fields.find('"', 1);
            ASSERT_NE(close, std::string_view::npos) << "line " << line << ": unclosed quote";
            value = fields.substr(1, close - 1);
            fields.remove_prefix(close + 1);
        } else {
            // A space ends an unquoted value, a tab does not. A space straight after '=' gives an
            // empty value, which number() rejects.
            const std::size_t blank = fields.find(' ');
            value = fields.substr(0, blank);
            fields.remove_prefix(blank == std::string_view::npos ? fields.size() : blank);
        }
        const auto setter = setters().find(name);
        ASSERT_NE(setter, setters().end()) << "line " << line << ": no field " << name;
        setter->second(r, value);
        fields = trim(fields);
    }
}

} // namespace

// Works in two passes, rows first and base styles second, so a row may name a base that stands
// further down.
std::vector<TestStyle> readStyleTable(std::string_view text) {
    struct Line {
        std::string name;
        std::uint16_t kind;
        std::uint16_t base;
        std::string fields;
        int number;
    };
    std::vector<Line> lines;
    int lineNumber = 0;
    for (std::string_view line : split(text, '\n')) {
        ++lineNumber;
        if (line.empty() || line.front() == '#')
            continue;
        // Quotes are not considered here: a '|' inside a quoted value also splits the row and
        // makes the column count wrong.
        const auto columns = split(line, '|');
        if (columns.size() != 5) {
            ADD_FAILURE() << "line " << lineNumber << ": expected 5 columns";
            return {};
        }
        // The first column must be the 1-based position among the style rows, not counting blank
        // or '#' lines, because the base column refers to styles by it.
        const long position = number(columns[0]);
        EXPECT_EQ(position, static_cast<long>(lines.size() + 1)) << "line " << lineNumber;
        std::uint16_t kind = 0;
        if (columns[2] == "paragraph")
            kind = ORVO_KIND_PARAGRAPH;
        else if (columns[2] == "character")
            kind = ORVO_KIND_CHARACTER;
        else
            kind = static_cast<std::uint16_t>(number(columns[2]));
        lines.push_back({std::string(columns[1]), kind, static_cast<std::uint16_t>(number(columns[3])),
                         std::string(columns[4]), lineNumber});
    }

    // A style holds its base style's formatting (as the file states it), then
    // its own: the host writes resolved values into every record.
    std::vector<TestStyle> styles(lines.size());
    std::vector<int> state(lines.size(), 0); // 0 to do, 1 in progress, 2 done
    std::function<void(std::size_t)> build = [&](std::size_t i) {
        if (state[i] == 2)
            return;
        // With rows 1 and 2 based on each other, build(0) calls build(1), which comes back to 0
        // while it is in progress. Returning here ends the recursion.
        if (state[i] == 1) {
            ADD_FAILURE() << "line " << lines[i].number << ": base styles form a cycle";
            return;
        }
        state[i] = 1;
        const Line &line = lines[i];
        OrvoStyleRecordHeader header = line.kind == ORVO_KIND_CHARACTER ? characterStyle() : paragraphStyle();
        // A base of 0, one past the last row or the style itself leaves the blank header. The
        // index is still stored as written, so a table can describe such styles.
        if (line.base >= 1 && line.base <= lines.size() && line.base - 1u != i) {
            build(line.base - 1u);
            header = styles[line.base - 1u].header;
        }
        // The copied header carries the base's kind, which may differ from this row's.
        header.styleKind = line.kind;
        applyFields(header, line.fields, line.number);
        styles[i] = style(header, widen(line.name), line.base);
        state[i] = 2;
    };
    for (std::size_t i = 0; i < lines.size(); ++i)
        build(i);
    return styles;
}

// Expects bare LF ends: an existing CR LF would come out as CR CR LF.
std::string withCrLf(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

} // namespace orvo::test
