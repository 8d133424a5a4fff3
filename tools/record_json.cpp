/*
 * Converts style records to JSON and back. Two tables describe the binary layout by name, offset,
 * width and sign, and both directions walk them, so a field in a table is written, read,
 * range-checked and accepted as a member name without further code. Writing goes style by style
 * into text pieces that join into one document. Reading parses the whole document, lets Reader
 * turn each object into an entry, and resolves basedOn names only after all styles exist. Bad
 * input ends in a ToolError that names the file and the place within it.
 */
#include "record_json.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <vector>
#include <limits>

#include <nlohmann/json.hpp>

#include "record_names.h"
#include "text_encoding.h"
#include "tool_error.h"

namespace orvotool {

using nlohmann::ordered_json;

namespace {

// The header's named fields in layout order, each with its width. Names and
// fontName/fontNameWide are handled on their own.
struct Field {
    // Both the member's name in the C struct and its key in the JSON.
    const char *name;
    std::size_t offset;
    std::size_t width;
    // Decides whether getField extends the sign and which range fits accepts. A wrong flag would
    // print -1 in a two-byte field as 65535 and refuse negative input.
    bool isSigned;
};

// Takes name, offset and width from the struct member itself, so the table follows a change of
// layout. It also means that renaming a member renames its JSON key, and documents written with
// the old name are then refused as having an unknown member.
#define ORVO_FIELD(member, isSigned) \
    Field { #member, offsetof(OrvoStyleRecordHeader, member), sizeof(OrvoStyleRecordHeader::member), isSigned }

// The order here is the order of the members in the output. jsonStyle also looks for the entry
// "strikeout" to place the two font names after it; without that entry they would not be written.
const Field headerFields[] = {
    ORVO_FIELD(styleKind, false),      ORVO_FIELD(parentIndex, false),     ORVO_FIELD(fontSize, true),
    ORVO_FIELD(fontWeight, false),     ORVO_FIELD(italic, false),          ORVO_FIELD(underline, false),
    ORVO_FIELD(strikeout, false),      ORVO_FIELD(textColor, false),       ORVO_FIELD(backColor, false),
    ORVO_FIELD(paragraphFlags, false), ORVO_FIELD(leftIndent, true),       ORVO_FIELD(rightIndent, true),
    ORVO_FIELD(firstLineIndent, true), ORVO_FIELD(spaceBefore, true),      ORVO_FIELD(spaceAfter, true),
    ORVO_FIELD(lineSpacing, false),    ORVO_FIELD(borderFlags, false),     ORVO_FIELD(borderWidth, false),
    ORVO_FIELD(borderDistance, false), ORVO_FIELD(listType, false),        ORVO_FIELD(listLevel, false),
    ORVO_FIELD(listByteA, false),      ORVO_FIELD(listWordA, false),       ORVO_FIELD(listWordB, false),
    ORVO_FIELD(listWordC, false),      ORVO_FIELD(listWordD, false),       ORVO_FIELD(bulletChar, false),
    ORVO_FIELD(listWordE, false),      ORVO_FIELD(charValidFlags, false),  ORVO_FIELD(paraValidFlags, false),
};
#undef ORVO_FIELD

#define ORVO_CELL_FIELD(member, isSigned) \
    Field { #member, offsetof(OrvoTableCellExtension, member), sizeof(OrvoTableCellExtension::member), isSigned }

const Field cellFields[] = {
    ORVO_CELL_FIELD(cellBorderLeft, true),    ORVO_CELL_FIELD(cellBorderTop, true),
    ORVO_CELL_FIELD(cellBorderRight, true),   ORVO_CELL_FIELD(cellBorderBottom, true),
    ORVO_CELL_FIELD(cellPaddingLeft, true),   ORVO_CELL_FIELD(cellPaddingTop, true),
    ORVO_CELL_FIELD(cellPaddingRight, true),  ORVO_CELL_FIELD(cellPaddingBottom, true),
    ORVO_CELL_FIELD(cellBackColor, false),    ORVO_CELL_FIELD(cellVerticalAlign, false),
    ORVO_CELL_FIELD(cellValidFlags, false),
};
#undef ORVO_CELL_FIELD

// Copies just the field's bytes, which needs no alignment and relies on the lowest byte coming
// first. For a signed field with its top bit set, the bits above the field are filled with ones:
// two bytes FF FF give raw 65535, bit 15 is set, and the result is -1. Unsigned fields keep the
// zeros.
std::int64_t getField(const void *base, const Field &f) {
    const auto *p = static_cast<const unsigned char *>(base) + f.offset;
    std::uint64_t raw = 0;
    std::memcpy(&raw, p, f.width); // little-endian host
    if (f.isSigned && f.width < 8 && (raw >> (8 * f.width - 1)) != 0) raw |= ~std::uint64_t{0} << (8 * f.width);
    return static_cast<std::int64_t>(raw);
}

// Stores the low f.width bytes and drops the rest without a check, so the caller must have asked
// fits first, as Reader::fields does. Negative numbers come out right because the low bytes of
// two's complement are the same at each width.
void setField(void *base, const Field &f, std::int64_t value) {
    auto raw = static_cast<std::uint64_t>(value);
    std::memcpy(static_cast<unsigned char *>(base) + f.offset, &raw, f.width);
}

// Tells whether the value survives being cut to the field's width. One unsigned byte takes 0 to
// 255, two signed bytes take -32768 to 32767.
bool fits(const Field &f, std::int64_t value) {
    const int bits = static_cast<int>(8 * f.width);
    if (f.isSigned) return value >= -(std::int64_t{1} << (bits - 1)) && value < (std::int64_t{1} << (bits - 1));
    return value >= 0 && value < (std::int64_t{1} << bits);
}

// Edit distance between two names without regard to ASCII case.
std::size_t distance(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    // One row of the usual table, updated in place. Before each outer round row[j] holds the
    // distance between the letters of a handled so far and the first j letters of b; the starting
    // row is the cost of inserting j letters.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // The value up and to the left, saved before it is overwritten. The inner loop likewise
        // saves the old row[j] as above, because the next column needs it as its diagonal.
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            // The cheapest of dropping a letter of a, inserting one of b, or matching the two
            // letters, which costs 0 when they are equal apart from case and 1 otherwise. So
            // "stylekind" is at distance 0 from "styleKind", and "fontSiz" at distance 1 from
            // "fontSize".
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// Puts the extra names first and then the table's names. The order matters only for ties in
// onlyKnown, where the earlier name is the one suggested.
std::vector<std::string> fieldNames(const Field *begin, const Field *end, std::initializer_list<const char *> more) {
    std::vector<std::string> names(more.begin(), more.end());
    for (const Field *f = begin; f != end; ++f) names.emplace_back(f->name);
    return names;
}

// The members a style object may have: the header table plus those that style and stylesFromJson
// handle on their own. A member read by new code must be added here too, or onlyKnown refuses it
// before that code runs.
const std::vector<std::string> &styleMembers() {
    static const std::vector<std::string> names = fieldNames(std::begin(headerFields), std::end(headerFields),
                                                             {"name", "fontName", "fontNameWide", "attributes", "basedOn"});
    return names;
}

const std::vector<std::string> &attributeMembers() {
    static const std::vector<std::string> names = {"attrKind", "attrCode", "attrAmount", "attrParam", "attrReserved", "cell"};
    return names;
}

// Comes from the table alone, since a cell has no members beyond its fixed fields.
const std::vector<std::string> &cellMembers() {
    static const std::vector<std::string> names = fieldNames(std::begin(cellFields), std::end(cellFields), {});
    return names;
}

// Turns parsed JSON into entries and holds only the file name for its messages. The argument where
// is the path to the value, such as styles[3].attributes[0].cell, and grows as the methods call
// each other, so the text of an error points at the exact member.
class Reader {
public:
    explicit Reader(std::string_view fileName) : fileName_(fileName) {}

    // Always throws. The methods below rely on that: after a call to fail they go on without a
    // return, as if the bad case could not reach the next statement.
    [[noreturn]] void fail(const std::string &where, const std::string &what) const {
        throw ToolError(fileName_ + ": " + where + ": " + what);
    }

    // A number, or a string holding a decimal or 0x-prefixed number.
    // A member the reader does not know would be dropped without a word
    // (a misspelt "stylekind" leaves the field at its default): refuse it,
    // naming the nearest known member.
    void onlyKnown(const ordered_json &object, const std::vector<std::string> &known, const std::string &where) const {
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (std::find(known.begin(), known.end(), it.key()) != known.end()) continue;
            // Dereferenced below without a test, so the list of known names must not be empty.
            const auto nearest = std::min_element(known.begin(), known.end(), [&](const auto &a, const auto &b) {
                return distance(it.key(), a) < distance(it.key(), b);
            });
            fail(where, "unknown member \"" + it.key() + "\"; the nearest known one is \"" + *nearest + "\"");
        }
    }

    // Base 0 lets the prefix choose the number system: "0x10" is 16, "16" is 16, and "010" is read
    // as octal 8. A fraction such as 1.5 is not an integer in JSON and is refused.
    std::int64_t integer(const ordered_json &value, const std::string &where) const {
        if (value.is_number_integer()) return value.get<std::int64_t>();
        if (value.is_string()) {
            const std::string text = value.get<std::string>();
            try {
                std::size_t used = 0;
                long long n = std::stoll(text, &used, 0);
                // stoll stops at the first character it cannot use, so "12px" would pass as 12
                // without this test. Text with no number in it, or one too large for long long,
                // makes stoll throw; the empty handler lets both reach the same message below.
                if (used == text.size()) return n;
            } catch (const std::exception &) {
            }
        }
        fail(where, "expected an integer (a number or a string such as \"0x40000000\")");
    }

    std::string string(const ordered_json &value, const std::string &where) const {
        if (!value.is_string()) fail(where, "expected a string");
        return value.get<std::string>();
    }

    std::u16string utf16(const ordered_json &value, const std::string &where) const {
        std::u16string out;
        if (!utf8ToUtf16(string(value, where), out)) fail(where, "not valid UTF-8");
        return out;
    }

    // Writes only the fields present in the object. An absent one keeps what the caller put into
    // target beforehand, so defaults must be set before this call. Each value is checked against
    // the field's width before it is stored, because setField would cut it silently.
    void fields(const ordered_json &object, const Field *begin, const Field *end, void *target,
                const std::string &where) const {
        for (const Field *f = begin; f != end; ++f) {
            auto it = object.find(f->name);
            if (it == object.end()) continue;
            std::int64_t n = integer(*it, where + "." + f->name);
            if (!fits(*f, n)) fail(where + "." + f->name, std::to_string(n) + " does not fit the field");
            setField(target, *f, n);
        }
    }

    // Accepts a known name, a JSON number or a string starting with 0x. The kind flag selects the
    // table of names as well as the wording of the error.
    std::uint32_t named(const ordered_json &value, const std::string &where, bool kind) const {
        if (value.is_string()) {
            auto found = kind ? attributeKindByName(value.get<std::string>()) : attributeCodeByName(value.get<std::string>());
            if (found) return *found;
            // Only a 0x prefix sends an unknown string on to be read as a number. Any other,
            // including a decimal such as "12", is reported as an unknown name, which is the more
            // useful message for a misspelt one.
            if (value.get<std::string>().rfind("0x", 0) != 0)
                fail(where, "unknown " + std::string(kind ? "attribute kind" : "attribute code") + " \"" +
                                value.get<std::string>() + "\"");
        }
        std::int64_t n = integer(value, where);
        // integer gives 64 bits, so the range is tested before the value is narrowed: 4294967295
        // passes, 4294967296 and -1 do not.
        if (n < 0 || n > std::numeric_limits<std::uint32_t>::max()) fail(where, "out of range");
        return static_cast<std::uint32_t>(n);
    }

    // Builds one attribute record. Only attrKind is required. The order of the steps matters: an
    // amount first sets the matching attrParam, and an explicit attrParam further down then
    // replaces it.
    AttributeEntry attribute(const ordered_json &object, const std::string &where) const {
        if (!object.is_object()) fail(where, "expected an object");
        onlyKnown(object, attributeMembers(), where);
        AttributeEntry a;
        auto kind = object.find("attrKind");
        if (kind == object.end()) fail(where, "attrKind is missing");
        a.head.attrKind = named(*kind, where + ".attrKind", true);
        if (auto code = object.find("attrCode"); code != object.end()) a.head.attrCode = named(*code, where + ".attrCode", false);
        if (auto amount = object.find("attrAmount"); amount != object.end()) {
            std::int64_t n = integer(*amount, where + ".attrAmount");
            if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max())
                fail(where + ".attrAmount", "out of range");
            a.hasAmount = true;
            a.amount = static_cast<std::int32_t>(n);
            // Set here so that the JSON need not spell it out. jsonStyle leaves attrParam out in
            // just this case, so the two must agree on the value.
            a.head.attrParam = ORVO_MEASURE_PARAM;
        }
        if (auto cell = object.find("cell"); cell != object.end()) {
            if (!cell->is_object()) fail(where + ".cell", "expected an object");
            onlyKnown(*cell, cellMembers(), where + ".cell");
            // An entry carries one payload or the other, so the flags hasAmount and hasCell are
            // not both set on anything read here.
            if (a.hasAmount) fail(where, "a record has either attrAmount or cell, not both");
            a.hasCell = true;
            // Defaults for a cell whose JSON leaves these members out. They must come before the
            // call to fields, which overwrites them with whatever the object does contain. The
            // writer puts out every cell field, so they matter for documents that were written or
            // shortened by hand.
            a.cell.cellPaddingLeft = 30;
            a.cell.cellPaddingRight = 30;
            a.cell.cellBackColor = ORVO_BACK_COLOR_UNSET;
            fields(*cell, std::begin(cellFields), std::end(cellFields), &a.cell, where + ".cell");
        }
        if (auto param = object.find("attrParam"); param != object.end())
            a.head.attrParam = static_cast<std::uint32_t>(integer(*param, where + ".attrParam"));
        if (auto reserved = object.find("attrReserved"); reserved != object.end())
            a.head.attrReserved = static_cast<std::uint32_t>(integer(*reserved, where + ".attrReserved"));
        return a;
    }

    // Starts from the header that emptyRecordHeader gives and overlays what the object names, so
    // absent members keep their defaults. The member basedOn is accepted here but not acted on:
    // the style it names may not have been read yet, so stylesFromJson handles it in a second
    // pass.
    StyleEntry style(const ordered_json &object, const std::string &where) const {
        if (!object.is_object()) fail(where, "expected an object");
        onlyKnown(object, styleMembers(), where);
        StyleEntry s;
        s.header = emptyRecordHeader();
        if (auto name = object.find("name"); name != object.end()) s.name = utf16(*name, where + ".name");
        fields(object, std::begin(headerFields), std::end(headerFields), &s.header, where);

        std::u16string wide;
        // Separate from the text itself, because an empty fontNameWide is still given and must not
        // be replaced by a name derived from fontName.
        bool haveWide = false;
        if (auto it = object.find("fontNameWide"); it != object.end()) {
            wide = utf16(*it, where + ".fontNameWide");
            haveWide = true;
        }
        if (auto it = object.find("fontName"); it != object.end()) {
            std::string narrow = utf16ToAnsi(utf16(*it, where + ".fontName"));
            // Copies no more than the field holds. A name that fills the field leaves no
            // terminating zero, which is why jsonStyle measures it with a bounded strnlen.
            std::memcpy(s.header.fontName, narrow.data(), std::min(narrow.size(), sizeof s.header.fontName));
            if (!haveWide) {
                // With only fontName given, the wide name is made from the converted bytes rather
                // than from the JSON text, so both fields hold the same name as the ANSI code page
                // can express it. The reverse is not done: fontNameWide alone leaves fontName at
                // its default.
                wide = ansiToUtf16(narrow);
                haveWide = true;
            }
        }
        // Stops at the end of the array when the name is longer. A shorter name overwrites only
        // its own length and adds no terminator, so the rest stays as emptyRecordHeader set it.
        if (haveWide)
            for (std::size_t i = 0; i < wide.size() && i < std::size(s.header.fontNameWide); ++i)
                s.header.fontNameWide[i] = wide[i];

        if (auto list = object.find("attributes"); list != object.end()) {
            if (!list->is_array()) fail(where + ".attributes", "expected an array");
            for (std::size_t i = 0; i < list->size(); ++i)
                s.attributes.push_back(attribute((*list)[i], where + ".attributes[" + std::to_string(i) + "]"));
        }
        return s;
    }

private:
    std::string fileName_;
};

ordered_json fieldsToJson(const void *base, const Field *begin, const Field *end) {
    ordered_json out = ordered_json::object();
    for (const Field *f = begin; f != end; ++f) out[f->name] = getField(base, *f);
    return out;
}

// An empty name means that the value has no known one. The number is then written as a JSON
// number, which Reader::named accepts, so unknown kinds and codes survive the trip.
ordered_json nameOrNumber(const std::string &name, std::uint32_t value) {
    return !name.empty() ? ordered_json(name) : ordered_json(value);
}

} // namespace

// Gives one style as a piece of the document, including the separator before it: a plain newline
// for the first, a comma and a newline for the others. The parent is written as the number
// parentIndex, not as a basedOn name, so two styles with the same name cause no ambiguity.
std::string jsonStyle(const StyleEntry &s, bool first) {
    const OrvoStyleRecordHeader &h = s.header;
    ordered_json object;
    object["name"] = utf16ToUtf8(s.name);
    ordered_json fields = fieldsToJson(&h, std::begin(headerFields), std::end(headerFields));
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        object[it.key()] = it.value();
        if (it.key() == "strikeout") { // keep layout order: the face names follow strikeout
            // Bounded by the field's size, as a name that fills it has no zero at the end. The
            // wide name below is handled alike: the loop ends at the first zero or at the end of
            // the array.
            object["fontName"] = ansiToUtf8(std::string(h.fontName, strnlen(h.fontName, sizeof h.fontName)));
            std::u16string wide;
            for (char16_t u : h.fontNameWide) {
                if (u == 0) break;
                wide.push_back(u);
            }
            object["fontNameWide"] = utf16ToUtf8(wide);
        }
    }
    ordered_json attributes = ordered_json::array();
    for (const auto &a : s.attributes) {
        ordered_json entry;
        entry["attrKind"] = nameOrNumber(attributeKindName(a.head.attrKind), a.head.attrKind);
        entry["attrCode"] = nameOrNumber(attributeCodeName(a.head.attrCode), a.head.attrCode);
        // Written only when there is an amount, so that a record without one does not gain one on
        // the way back.
        if (a.hasAmount) entry["attrAmount"] = a.amount;
        // Left out when it equals what Reader::attribute would set by itself: ORVO_MEASURE_PARAM
        // with an amount, 0 without. Any other value is written and wins over that default when
        // read.
        if (a.head.attrParam != (a.hasAmount ? ORVO_MEASURE_PARAM : 0u)) entry["attrParam"] = a.head.attrParam;
        if (a.head.attrReserved != 0) entry["attrReserved"] = a.head.attrReserved;
        if (a.hasCell) entry["cell"] = fieldsToJson(&a.cell, std::begin(cellFields), std::end(cellFields));
        attributes.push_back(std::move(entry));
    }
    object["attributes"] = std::move(attributes);

    // The object as the whole document prints it: two levels in, each line
    // indented by four more spaces.
    const std::string dumped = object.dump(2);
    std::string out = first ? "\n" : ",\n";
    out.reserve(dumped.size() + dumped.size() / 8);
    std::size_t start = 0;
    while (start < dumped.size()) {
        std::size_t end = dumped.find('\n', start);
        // The last line has no newline after it. Setting end to the full size takes the rest as
        // one line, adds no line break, and makes start pass the size, which ends the loop.
        if (end == std::string::npos) end = dumped.size();
        out.append("    ").append(dumped, start, end - start);
        if (end < dumped.size()) out += '\n';
        start = end + 1;
    }
    return out;
}

// With no styles the bracket closes directly behind the document's start. Otherwise it goes on a
// line of its own, and the newline comes from here because jsonStyle ends without one.
std::string jsonDocumentEnd(bool empty) { return empty ? "]\n}\n" : "\n  ]\n}\n"; }

// Joins the same pieces that a caller can also produce one at a time. The flag for the first style
// and the one for an empty list must match the styles really written, or a comma would be missing
// or left over.
std::string stylesToJson(const std::vector<StyleEntry> &styles) {
    std::string out = jsonDocumentStart();
    for (std::size_t i = 0; i < styles.size(); ++i) out += jsonStyle(styles[i], i == 0);
    return out + jsonDocumentEnd(styles.empty());
}

// Accepts either an object whose only member is "styles" or a bare array of styles. The result
// keeps the order of the array, and parentIndex values depend on that order.
std::vector<StyleEntry> stylesFromJson(std::string_view text, std::string_view fileName) {
    ordered_json doc;
    try {
        doc = ordered_json::parse(text.begin(), text.end());
    } catch (const ordered_json::parse_error &e) {
        throw ToolError(std::string(fileName) + ": not valid JSON (" + e.what() + ")");
    }
    Reader reader(fileName);
    // A pointer, so that both accepted forms continue through the same code without copying the
    // array. It points into doc, which must stay alive and unchanged until the end.
    const ordered_json *list = &doc;
    if (doc.is_object()) {
        auto it = doc.find("styles");
        if (it == doc.end()) reader.fail("top level", "expected an object with \"styles\" or an array of styles");
        reader.onlyKnown(doc, {"styles"}, "top level");
        list = &*it;
    }
    if (!list->is_array()) reader.fail("styles", "expected an array");

    std::vector<StyleEntry> styles;
    for (std::size_t i = 0; i < list->size(); ++i)
        styles.push_back(reader.style((*list)[i], "styles[" + std::to_string(i) + "]"));

    // "basedOn": the name of an earlier or later style, made into its position.
    for (std::size_t i = 0; i < list->size(); ++i) {
        const auto &object = (*list)[i];
        auto based = object.find("basedOn");
        if (based == object.end()) continue;
        std::string where = "styles[" + std::to_string(i) + "].basedOn";
        std::u16string name = reader.utf16(*based, where);
        // Counts from 1, with 0 meaning not found: a base at index 2 gives 3. The search stops at
        // the first match, so among styles of the same name the earliest is the base. The names
        // are compared as UTF-16 and case matters.
        std::size_t found = 0;
        for (std::size_t k = 0; k < styles.size() && found == 0; ++k)
            if (styles[k].name == name) found = k + 1;
        if (found == 0) reader.fail(where, "no style is named \"" + based->get<std::string>() + "\"");
        // parentIndex has 16 bits, so position 65535 is the last that can be stored. Without the
        // test, 65536 would be cut to 0.
        if (found > std::numeric_limits<std::uint16_t>::max()) reader.fail(where, "base style too far down the table");
        // Replaces any parentIndex the same object gave as a number, because this pass runs after
        // the header fields were read.
        styles[i].header.parentIndex = static_cast<std::uint16_t>(found);
    }
    return styles;
}

} // namespace orvotool
