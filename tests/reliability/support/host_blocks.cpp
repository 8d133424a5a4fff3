/*
 * Lays out a BlockSpec as the bytes of a host block: header, sections, extra items, then a table
 * with its header, two areas and the records. Writer appends these in order and notes the name,
 * offset and width of fields, so a test can find and alter one. Offsets and sizes that are not
 * known yet are written as zero and patched later. realisticBlockSpec supplies varied styles to
 * build from, and blockFromStyleList reuses an empty built block as the frame for an existing
 * list.
 */
#include "host_blocks.h"

#include <cstring>

namespace orvo::rel {

// Overwrites in place, low byte first, so the vector must already reach offset + 2; put32 likewise
// needs offset + 4.
void put16(std::vector<std::uint8_t> &bytes, std::size_t offset, std::uint16_t value) {
    bytes[offset] = static_cast<std::uint8_t>(value);
    bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

void put32(std::vector<std::uint8_t> &bytes, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint16_t get16(const std::uint8_t *p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t get32(const std::uint8_t *p) {
    // Widened to unsigned before shifting, because a top byte of 0x80 or more shifted by 24 as an
    // int would reach the sign bit.
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

namespace {

// Appends to the BuiltBlock it refers to, which must outlive it. u16 and u32 return the offset of
// what they wrote so the caller can patch it, while raw and zeros record no field.
class Writer {
public:
    explicit Writer(BuiltBlock &out) : out_(out) {}
    std::size_t size() const { return out_.bytes.size(); }
    std::size_t u16(const std::string &name, std::uint16_t v) { return add(name, 2, v); }
    std::size_t u32(const std::string &name, std::uint32_t v) { return add(name, 4, v); }
    void raw(const void *p, std::size_t n) {
        auto b = static_cast<const std::uint8_t *>(p);
        out_.bytes.insert(out_.bytes.end(), b, b + n);
    }
    void zeros(std::size_t n) { out_.bytes.insert(out_.bytes.end(), n, 0); }
    // Records a position without writing, so it may name bytes that are appended afterwards.
    void field(const std::string &name, std::size_t offset, unsigned width) {
        out_.fields.push_back({name, offset, width});
    }

private:
    std::size_t add(const std::string &name, unsigned width, std::uint32_t v) {
        std::size_t at = size();
        zeros(width);
        if (width == 2) put16(out_.bytes, at, static_cast<std::uint16_t>(v));
        else put32(out_.bytes, at, v);
        field(name, at, width);
        return at;
    }
    BuiltBlock &out_;
};

// The record header fields a hostile block is most likely to get wrong.
struct HeaderField {
    const char *name;
    std::size_t offset;
    unsigned width;
};
// Offsets count from the start of a record and have to match OrvoStyleRecordHeader, which
// buildBlock copies as raw memory. fontName[31] is at 28 + 31 = 59, the last byte setFontName can
// fill.
constexpr HeaderField recordFields[] = {
    {"recordSize", 0, 4},       {"styleKind", 4, 2},        {"parentIndex", 8, 2},
    {"fontSize", 10, 2},        {"fontWeight", 18, 2},      {"italic", 20, 1},
    {"underline", 21, 1},       {"fontName[0]", 28, 1},     {"fontName[31]", 59, 1},
    {"textColor", 142, 4},      {"backColor", 146, 4},      {"paragraphFlags", 150, 2},
    {"leftIndent", 152, 2},     {"firstLineIndent", 156, 2}, {"spaceBefore", 158, 2},
    {"lineSpacing", 162, 2},    {"borderFlags", 164, 2},    {"borderWidth", 166, 2},
    {"borderDistance", 168, 2}, {"listType", 212, 2},       {"bulletChar", 225, 1},
    {"nameSize", 246, 2},       {"charValidFlags", 248, 4}, {"paraValidFlags", 252, 4},
};

} // namespace

// Writes strictly front to back, since the recorded offsets are taken from the current size.
// Counts and lengths are cast to the width of their fields, so larger ones lose their upper bits.
BuiltBlock buildBlock(const BlockSpec &spec) {
    BuiltBlock out;
    Writer w(out);
    w.u16("header.formatVersion", spec.formatVersion);
    w.u16("header.sectionCount", static_cast<std::uint16_t>(spec.sections.size()));
    std::size_t firstSectionAt = w.u32("header.firstSectionOffset", 0);
    w.u16("header.extraItemCount", static_cast<std::uint16_t>(spec.extraItems.size()));
    std::size_t firstItemAt = w.u32("header.firstExtraItemOffset", 0);

    // The header takes 2 + 2 + 4 + 2 + 4 = 14 bytes, so the first section starts at offset 14.
    // This offset is set even without sections, whereas the one for extra items is 0 when there
    // are none.
    put32(out.bytes, firstSectionAt, static_cast<std::uint32_t>(w.size()));
    for (std::size_t i = 0; i < spec.sections.size(); ++i) {
        const SectionSpec &s = spec.sections[i];
        std::string p = "section" + std::to_string(i) + ".";
        // Counts units without the terminator: "Fonts" gives 5 but takes 12 bytes with its zero
        // unit.
        w.u16(p + "nameLength", static_cast<std::uint16_t>(s.name.size()));
        w.u16(p + "type", s.type);
        // Copies the unit as it lies in memory, which matches the output of put16 only on a
        // little-endian host; the record header below depends on the same.
        for (char16_t c : s.name) w.raw(&c, 2);
        w.zeros(2);
        w.u32(p + "dataLength", static_cast<std::uint32_t>(s.data.size()));
        w.raw(s.data.data(), s.data.size());
    }
    put32(out.bytes, firstItemAt, spec.extraItems.empty() ? 0 : static_cast<std::uint32_t>(w.size()));
    for (std::size_t i = 0; i < spec.extraItems.size(); ++i) {
        std::size_t at = w.size();
        // The fixed part stays zero except for the tail length, and the tail bytes follow right
        // behind it.
        w.zeros(ORVO_EXTRA_ITEM_SIZE);
        put32(out.bytes, at + ORVO_EXTRA_ITEM_TAIL_OFFSET, static_cast<std::uint32_t>(spec.extraItems[i].size()));
        w.field("item" + std::to_string(i) + ".tailLength", at + ORVO_EXTRA_ITEM_TAIL_OFFSET, 4);
        w.raw(spec.extraItems[i].data(), spec.extraItems[i].size());
    }

    std::size_t table = w.size();
    // At least 8 + 34 = 42 bytes are reserved, so the counts at 36 to 41 have room even if the
    // spec declares a smaller header. The declared size itself is written unchanged.
    w.zeros(8 + static_cast<std::size_t>(spec.tableHeaderSize < 34 ? 34 : spec.tableHeaderSize));
    put16(out.bytes, table + 8, spec.tableHeaderSize);
    put16(out.bytes, table + 36, static_cast<std::uint16_t>(spec.area1.size()));
    put16(out.bytes, table + 38, static_cast<std::uint16_t>(spec.area2.size()));
    put16(out.bytes, table + 40, static_cast<std::uint16_t>(spec.records.size()));
    w.field("table.tableSize", table + 4, 4);
    w.field("table.tableHeaderSize", table + 8, 2);
    w.field("table.areaSize1", table + 36, 2);
    w.field("table.areaSize2", table + 38, 2);
    w.field("table.styleCount", table + 40, 2);
    w.raw(spec.area1.data(), spec.area1.size());
    w.raw(spec.area2.data(), spec.area2.size());

    for (std::size_t i = 0; i < spec.records.size(); ++i) {
        const RecordSpec &r = spec.records[i];
        // Works on a copy because nameSize and recordSize are computed here, whatever the spec
        // holds. "body" without attributes gets a nameSize of 10, terminator included, and a
        // recordSize of ORVO_RECORD_HEADER_SIZE + 10.
        OrvoStyleRecordHeader h = r.header;
        h.nameSize = static_cast<std::uint16_t>(2 * r.name.size() + 2);
        h.recordSize = static_cast<std::uint32_t>(ORVO_RECORD_HEADER_SIZE + h.nameSize + r.attributes.size());
        std::size_t at = w.size();
        w.raw(&h, sizeof h);
        std::string p = "record" + std::to_string(i) + ".";
        for (const HeaderField &f : recordFields) w.field(p + f.name, at + f.offset, f.width);
        if (!r.name.empty()) w.field(p + "name[0]", w.size(), 2);
        for (char16_t c : r.name) w.raw(&c, 2);
        w.field(p + "nameTerminator", w.size(), 2);
        w.zeros(2);
        // Runs before the attributes are appended, so w.size() is where they will start.
        // Attributes of 24 and 16 bytes are recorded at 0 and 24, and the walk ends at 40.
        for (std::size_t a = 0; a + 8 <= r.attributes.size();) {
            std::uint32_t size = get32(r.attributes.data() + a);
            w.field(p + "attr@" + std::to_string(a) + ".attrSize", w.size() + a, 4);
            w.field(p + "attr@" + std::to_string(a) + ".attrKind", w.size() + a + 4, 4);
            // A size below 8 cannot cover its own size and kind fields, and a size of 0 would keep
            // the loop in place forever.
            if (size < 8) break;
            a += size;
        }
        w.raw(r.attributes.data(), r.attributes.size());
    }
    w.zeros(spec.trailingBytes);
    // Patched last because the size runs from the table's start to the end of the block, trailing
    // bytes included.
    put32(out.bytes, table + 4, static_cast<std::uint32_t>(w.size() - table));
    return out;
}

// Fields not set here are zero, among them the two sizes that buildBlock fills in. The colours and
// the list type get their own constants for "not set".
OrvoStyleRecordHeader blankHeader(std::uint16_t styleKind) {
    OrvoStyleRecordHeader h{};
    h.styleKind = styleKind;
    h.textColor = ORVO_TEXT_COLOR_UNSET;
    h.backColor = ORVO_BACK_COLOR_UNSET;
    h.listType = ORVO_LIST_NONE;
    return h;
}

// Both fields are cleared first so that no rest of a longer earlier name remains. A name of 32 or
// more characters fills fontName without a terminator.
void setFontName(OrvoStyleRecordHeader &h, const char *name) {
    std::memset(h.fontName, 0, sizeof h.fontName);
    std::memset(h.fontNameWide, 0, sizeof h.fontNameWide);
    for (std::size_t i = 0; i < 32 && name[i]; ++i) {
        h.fontName[i] = name[i];
        // Going through unsigned char turns byte 0xE9 into 0x00E9; a signed char would be extended
        // to 0xFFE9.
        h.fontNameWide[i] = static_cast<unsigned char>(name[i]);
    }
}

namespace {

// Parents are record positions counted from 1, so 0 refers to no record.
RecordSpec paragraph(const char16_t *name, std::uint16_t parent) {
    RecordSpec r;
    r.header = blankHeader(ORVO_KIND_PARAGRAPH);
    r.header.parentIndex = parent;
    r.name = name;
    return r;
}

RecordSpec character(const char16_t *name, std::uint16_t parent, std::uint32_t validFlags) {
    RecordSpec r;
    r.header = blankHeader(ORVO_KIND_CHARACTER);
    r.header.parentIndex = parent;
    r.header.charValidFlags = validFlags;
    r.name = name;
    return r;
}

void addMeasure(RecordSpec &r, std::uint32_t kind, std::uint32_t code, std::int32_t amount) {
    // ORVO_MEASURE_SIZE has to equal sizeof m, since buildBlock steps from one attribute to the
    // next by the stored size.
    OrvoMeasureRecord m{{ORVO_MEASURE_SIZE, kind, code, ORVO_MEASURE_PARAM, 0}, amount};
    auto b = reinterpret_cast<const std::uint8_t *>(&m);
    r.attributes.insert(r.attributes.end(), b, b + sizeof m);
}

} // namespace

// Builds 33 records. Parents are given by position, so inserting or moving a record means
// adjusting the numbers of those behind it, such as the 28 used near the end.
BlockSpec realisticBlockSpec() {
    BlockSpec spec;
    spec.sections = {SectionSpec{2, u"Fonts", {1, 2, 3, 4, 5, 6}}, SectionSpec{2, u"Styles", {}}};
    spec.area1.assign(12, 0xAA);
    spec.area2.assign(6, 0x55);
    auto &rs = spec.records;

    RecordSpec normal = paragraph(u"[Normal]", 0);
    setFontName(normal.header, "Times New Roman");
    normal.header.fontSize = -240;
    normal.header.fontWeight = 400;
    normal.header.textColor = 0;
    normal.header.charValidFlags = 0x1BF;
    rs.push_back(normal);

    RecordSpec body = paragraph(u"body", 1);
    body.header = normal.header;
    // Needed again because copying the whole header also brought over the parent 0 of "[Normal]".
    body.header.parentIndex = 1;
    body.header.spaceAfter = 120;
    body.header.lineSpacing = 115;
    rs.push_back(body);

    const char16_t *headings[] = {u"Heading 1", u"Heading 2", u"Heading 3", u"Heading 4"};
    for (int i = 0; i < 4; ++i) {
        // Heading 1 is record 3 and is based on record 1; the next ones get 3, 4 and 5, the
        // heading just before them.
        RecordSpec h = paragraph(headings[i], static_cast<std::uint16_t>(i == 0 ? 1 : 2 + i));
        setFontName(h.header, i % 2 ? "Arial" : "Georgia");
        h.header.fontSize = static_cast<std::int16_t>(-320 + 40 * i);
        h.header.fontWeight = 700;
        h.header.italic = i == 3;
        h.header.spaceBefore = static_cast<std::int16_t>(240 - 40 * i);
        h.header.spaceAfter = 60;
        h.header.paragraphFlags = static_cast<std::uint16_t>(ORVO_PARA_KEEP_WITH_NEXT | (i == 0 ? ORVO_PARA_BREAK_BEFORE : 0));
        h.header.textColor = 0x00203040u * static_cast<std::uint32_t>(i + 1) & 0xFFFFFF;
        h.header.charValidFlags = 0x1BF;
        // The margin stays 240 for all four headings while spaceBefore falls from 240 to 120, so
        // the two agree only for Heading 1.
        addMeasure(h, ORVO_ATTR_MARGIN_TOP, ORVO_CODE_TWIPS, 240);
        rs.push_back(h);
    }

    RecordSpec quote = paragraph(u"Block Quote", 2);
    quote.header.leftIndent = 720;
    quote.header.rightIndent = 720;
    quote.header.firstLineIndent = -360;
    quote.header.paragraphFlags = (ORVO_ALIGN_JUSTIFY << ORVO_PARA_ALIGN_SHIFT) | ORVO_PARA_WIDOWS_2 | ORVO_PARA_KEEP_TOGETHER;
    quote.header.lineSpacing = ORVO_LINE_SPACING_EXACT | 280;
    quote.header.backColor = 0x00EEEEEE;
    rs.push_back(quote);

    const std::uint16_t borderPatterns[] = {0x2F, 0x4C, 0x23, 0x21, 0x25, 0x44, 0x27, 0x6A};
    // Widths run from 15 to 120 and distances from 0 to 140, while the alignment passes through 0
    // to 3 twice.
    for (int i = 0; i < 8; ++i) {
        std::u16string name = u"Boxed ";
        name += static_cast<char16_t>(u'A' + i);
        RecordSpec b = paragraph(u"", 2);
        b.name = name;
        b.header.borderFlags = borderPatterns[i];
        b.header.borderWidth = static_cast<std::uint16_t>(15 * (i + 1));
        b.header.borderDistance = static_cast<std::uint16_t>(20 * i);
        b.header.paragraphFlags = static_cast<std::uint16_t>((i & 3) << ORVO_PARA_ALIGN_SHIFT);
        rs.push_back(b);
    }

    const std::uint16_t listTypes[] = {2, 2, 2, 3, 4, 5, 6, 7, 0, 9};
    // Matched to listTypes by index: the first three entries share type 2 and have different
    // bullets, and the last pairs type 9 with 0x6F.
    const std::uint8_t bullets[] = {ORVO_BULLET_DISC, ORVO_BULLET_CIRCLE, ORVO_BULLET_SQUARE, 0, 0, 0, 0, 0, 0, 0x6F};
    for (int i = 0; i < 10; ++i) {
        std::u16string name = u"List ";
        name += static_cast<char16_t>(u'0' + i);
        // After the first, rs.size() is the position of the record just added, so the lists form a
        // chain: List 1 is based on record 16, which is List 0.
        RecordSpec l = paragraph(u"", static_cast<std::uint16_t>(i == 0 ? 2 : rs.size()));
        l.name = name;
        l.header.listType = listTypes[i];
        l.header.bulletChar = bullets[i];
        l.header.listLevel = 1;
        l.header.leftIndent = 360;
        l.header.firstLineIndent = static_cast<std::int16_t>(i % 2 ? -360 : 0);
        l.header.paragraphFlags = static_cast<std::uint16_t>(ORVO_PARA_WIDOWS_3 | ORVO_PARA_WIDOWS_4);
        rs.push_back(l);
    }

    RecordSpec strong = character(u"Strong", 0, ORVO_CHAR_FONT_WEIGHT);
    strong.header.fontWeight = 700;
    rs.push_back(strong);
    // Underline and strikeout are flagged as valid but stay 0, so the record states them as off
    // instead of leaving them out.
    RecordSpec emph = character(u"Emphasis", 0, ORVO_CHAR_ITALIC | ORVO_CHAR_UNDERLINE | ORVO_CHAR_STRIKEOUT);
    emph.header.italic = 1;
    rs.push_back(emph);
    RecordSpec code = character(u"Code", 1, 0x1BF);
    setFontName(code.header, "Courier New");
    code.header.fontSize = -210;
    code.header.underline = 1;
    code.header.strikeout = 1;
    code.header.textColor = 0x00123456;
    code.header.backColor = 0x00F0F0F0;
    rs.push_back(code);
    // Record 3 is Heading 1, so this is a character style with a paragraph style as its parent.
    RecordSpec plain = character(u"Plain", 3, 0);
    rs.push_back(plain);
    RecordSpec same = character(u"Same As Base", 28, 0x1BF); // equals "Code" (28th) in every field
    same.header = code.header;
    same.header.parentIndex = 28;
    rs.push_back(same);
    RecordSpec noName = paragraph(u"", 2);
    rs.push_back(noName);
    RecordSpec otherKind = paragraph(u"Table Style", 2);
    otherKind.header.styleKind = 3;
    rs.push_back(otherKind);
    // Differs from the first record's name only in letter case.
    RecordSpec normal2 = paragraph(u"[NORMAL]", 1);
    normal2.header.spaceBefore = 30;
    rs.push_back(normal2);
    return spec;
}

// The list states its used bytes, header included, at offset 0 and its record count at offset 12.
// A list that is too short, or whose used size does not fit, yields the empty block.
std::vector<std::uint8_t> blockFromStyleList(const std::uint8_t *list, std::size_t size) {
    BlockSpec spec;
    BuiltBlock empty = buildBlock(spec);
    std::vector<std::uint8_t> out = empty.bytes;
    if (size < ORVO_LIST_HEADER_SIZE) return out;
    std::uint32_t used = get32(list);
    std::uint32_t count = get32(list + 12);
    // The insert below depends on both checks: a larger value would read past the list, and a
    // smaller one would put the range's end before its start.
    if (used > size || used < ORVO_LIST_HEADER_SIZE) return out;
    // Steps back over the 8 + 34 bytes of table and table header. This holds only while a default
    // BlockSpec has a 34-byte table header and no areas, records or trailing bytes.
    std::size_t table = out.size() - 42;
    out.insert(out.end(), list + ORVO_LIST_HEADER_SIZE, list + used);
    // The count is taken from the list without counting its records, and only the low 16 bits are
    // kept.
    put16(out, table + 40, static_cast<std::uint16_t>(count));
    put32(out, table + 4, static_cast<std::uint32_t>(out.size() - table));
    return out;
}

} // namespace orvo::rel
