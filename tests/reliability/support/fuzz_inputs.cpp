/*
 * Turns raw fuzz bytes into the inputs of the import and export filters, with the first byte
 * choosing the form. Import data becomes zero-ended text, while export data is either the block
 * itself or the seed for a generated one. In the generated case one ByteSource is passed by
 * reference through structuredBlock, fuzzRecord and fuzzName, and each draw moves its shared read
 * position on. The order and width of the draws are therefore part of the corpus format: adding,
 * removing or reordering one changes what existing corpus files build.
 */
#include "fuzz_inputs.h"

#include <initializer_list>
#include <string>

#include "host_blocks.h"

namespace orvo::rel {

namespace {

// Takes integers and bytes from the front of the fuzz data; zeros once it
// is used up, so every input builds some block.
class ByteSource {
public:
    ByteSource(const std::uint8_t *data, std::size_t size) : data_(data), size_(size) {}
    std::size_t remaining() const { return size_ - at_; }
    // Least significant byte first: 0x34 0x12 read as 16 bits gives 0x1234, whatever the machine's
    // byte order.
    template <class T> T integral() {
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i) v |= std::uint64_t{next()} << (8 * i);
        return static_cast<T>(v);
    }
    // Both ends are included, and low must not exceed high. A used-up source gives low.
    template <class T> T inRange(T low, T high) {
        std::uint64_t span = static_cast<std::uint64_t>(high) - static_cast<std::uint64_t>(low) + 1;
        // Small ranges cost one byte and larger ones two or four, so short inputs reach further.
        // For 0 to 15 the span is 16, and the byte 0x23 gives 35 % 16 = 3.
        std::uint64_t v = span <= 0x100 ? next() : span <= 0x10000 ? integral<std::uint16_t>() : integral<std::uint32_t>();
        return static_cast<T>(static_cast<std::uint64_t>(low) + v % span);
    }
    bool flag() { return next() & 1; }
    // May return fewer than n bytes: it stops at the end of the data and does not pad with zeros.
    std::vector<std::uint8_t> bytes(std::size_t n) {
        std::vector<std::uint8_t> out;
        for (std::size_t i = 0; i < n && remaining(); ++i) out.push_back(next());
        return out;
    }
    // Most often one of the usual values, sometimes anything.
    template <class T> T pick(std::initializer_list<T> usual) {
        // Bytes from 0xC0 up, a quarter of them, take the arbitrary value. The rest index the
        // list, so a value listed twice is drawn more often, and a used-up source gives the first
        // one.
        std::uint8_t choice = next();
        if (choice >= 0xC0) return integral<T>();
        return *(usual.begin() + choice % usual.size());
    }

private:
    std::uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }
    // Borrowed, so the caller's buffer must outlive the source.
    const std::uint8_t *data_;
    std::size_t size_;
    // Stays at or below size_, which keeps the subtraction in remaining() from wrapping.
    std::size_t at_ = 0;
};

// Each character is one UTF-16 unit, so sizeof / 2 - 2 in fuzzName is the index of the last one,
// leaving out the terminator.
const char16_t nameAlphabet[] = u"abcXYZ _-.[]0129#{}/@\\\u00e9\u0101\u4e00\u20ac";

// Four of the sixteen draws give fixed names that differ in case. A used-up source draws 0 and so
// gives "[NORMAL]".
std::u16string fuzzName(ByteSource &in) {
    switch (in.inRange(0, 15)) {
    case 0: return u"[NORMAL]";
    case 1: return u"[normal]";
    case 2: return u"body";
    case 3: return u"BoDy";
    default: break;
    }
    std::u16string name;
    std::size_t n = in.inRange<std::size_t>(0, 12);
    for (std::size_t i = 0; i < n; ++i)
        name.push_back(nameAlphabet[in.inRange<std::size_t>(0, sizeof nameAlphabet / 2 - 2)]);
    // The longest draw sometimes goes on for up to 40,000 units: past
    // 32,766, nameSize (16 bits) no longer counts the name.
    if (n == 12 && in.flag()) name.append(in.inRange<std::size_t>(0, 40000), name.back());
    return name;
}

RecordSpec fuzzRecord(ByteSource &in, std::size_t count) {
    RecordSpec r;
    OrvoStyleRecordHeader &h = r.header;
    // Replaces the whole header, so it has to come before the other fields are set.
    h = blankHeader(in.pick<std::uint16_t>({1, 1, 2, 2, 0, 3}));
    // count is the planned number of records. The range runs past it, to 26 for 24 records, so
    // that some parents do not exist.
    h.parentIndex = in.inRange<std::uint16_t>(0, static_cast<std::uint16_t>(count + 2));
    if (in.inRange(0, 15) == 0) h.parentIndex = in.integral<std::uint16_t>();
    h.fontSize = in.pick<std::int16_t>({0, -240, -210, -1, 1, -32768});
    h.fontWeight = in.pick<std::uint16_t>({0, 400, 700});
    std::uint8_t bits = in.integral<std::uint8_t>();
    h.italic = bits & 1;
    h.underline = (bits >> 1) & 1;
    h.strikeout = (bits >> 2) & 1;
    std::vector<std::uint8_t> font = in.bytes(in.inRange<std::size_t>(0, 34));
    // The string keeps zero bytes, but c_str() passes no length, so a zero drawn early cuts the
    // font name short there.
    std::string fontName(font.begin(), font.end());
    setFontName(h, fontName.c_str());
    h.textColor = in.pick<std::uint32_t>({ORVO_TEXT_COLOR_UNSET, 0, 0x00123456});
    h.backColor = in.pick<std::uint32_t>({ORVO_BACK_COLOR_UNSET, ORVO_BACK_COLOR_UNSET_REDUCED, 0x00FFFFFF});
    h.paragraphFlags = in.integral<std::uint16_t>();
    h.leftIndent = in.integral<std::int16_t>();
    h.rightIndent = in.integral<std::int16_t>();
    h.firstLineIndent = in.integral<std::int16_t>();
    h.spaceBefore = in.integral<std::int16_t>();
    h.spaceAfter = in.integral<std::int16_t>();
    h.lineSpacing = in.pick<std::uint16_t>({0, 100, 150, 0x80F0});
    // The mask keeps bits 0 to 3, 5 and 6.
    h.borderFlags = in.integral<std::uint16_t>() & 0x6F;
    h.borderWidth = in.integral<std::uint16_t>();
    h.borderDistance = in.integral<std::uint16_t>();
    h.listType = in.pick<std::uint16_t>({1, 2, 3, 4, 5, 6, 7, 0});
    h.bulletChar = in.pick<std::uint8_t>({0xB7, 0x6F, 0x7F});
    h.listLevel = in.integral<std::uint16_t>() & 3;
    h.charValidFlags = in.pick<std::uint32_t>({0x1BF, 0, 0x30});
    r.name = fuzzName(in);
    if (in.inRange(0, 7) == 0) r.attributes = in.bytes(in.inRange(0, 60));
    return r;
}

std::vector<std::uint8_t> structuredBlock(ByteSource &in, bool corrupt) {
    BlockSpec spec;
    spec.formatVersion = in.inRange<std::uint16_t>(890, 1520);
    // A new BlockSpec already holds one default section, which would otherwise precede the drawn
    // ones.
    spec.sections.clear();
    std::size_t sections = in.inRange<std::size_t>(1, 3);
    for (std::size_t i = 0; i < sections; ++i) {
        SectionSpec s;
        if (in.inRange(0, 15) == 0) s.type = in.integral<std::uint16_t>();
        s.name = fuzzName(in);
        s.data = in.bytes(in.inRange(0, 24));
        spec.sections.push_back(std::move(s));
    }
    // A used-up source draws 0 here too and adds one empty extra item.
    if (in.inRange(0, 3) == 0) {
        std::size_t items = in.inRange<std::size_t>(1, 3);
        for (std::size_t i = 0; i < items; ++i) spec.extraItems.push_back(in.bytes(in.inRange(0, 24)));
    }
    spec.tableHeaderSize = static_cast<std::uint16_t>(34 + in.inRange(0, 16));
    spec.area1 = in.bytes(in.inRange(0, 16));
    spec.area2 = in.bytes(in.inRange(0, 16));
    std::size_t count = in.inRange<std::size_t>(0, 24);
    // Stops when the data runs out, so fewer than count records may be built.
    for (std::size_t i = 0; i < count && in.remaining(); ++i) spec.records.push_back(fuzzRecord(in, count));
    // With the most records drawn, the last may be repeated up to 4000 times:
    // large tables from small inputs.
    if (count == 24 && spec.records.size() == count && in.flag())
        spec.records.insert(spec.records.end(), in.inRange<std::size_t>(0, 4000), spec.records.back());
    std::vector<std::uint8_t> bytes = buildBlock(spec).bytes;
    if (corrupt && !bytes.empty()) {
        // Works on the finished bytes, so sizes and offsets written by buildBlock can be hit while
        // the length stays the same. In a block of 300 bytes, 0x34 0x12 0x7F sets byte 4660 % 300
        // = 160 to 0x7F.
        for (int i = 0; i < 4 && in.remaining() >= 3; ++i) {
            std::size_t at = in.inRange<std::size_t>(0, bytes.size() - 1);
            bytes[at] = in.integral<std::uint8_t>();
        }
    }
    return bytes;
}

} // namespace

std::vector<std::uint8_t> importInputFromFuzz(const std::uint8_t *data, std::size_t size) {
    std::uint8_t flag = size ? data[0] : 0;
    // Only a selecting byte is dropped. Any other first byte stays in the text, so 8-bit text
    // cannot begin with 0x01 to 0x04.
    bool flagged = flag >= 0x01 && flag <= 0x04;
    const std::uint8_t *body = flagged ? data + 1 : data;
    std::size_t n = flagged ? size - 1 : size;
    std::vector<std::uint8_t> text;
    // Room for the worst case: two mark bytes, two bytes for each input byte and three closing
    // zeros.
    text.reserve(2 * n + 5);
    if (flag == 0x01 || flag == 0x03) {
        text.push_back(0xFF);
        text.push_back(0xFE);
    } else if (flag == 0x02 || flag == 0x04) {
        text.push_back(0xFE);
        text.push_back(0xFF);
    }
    // The side the zero goes on sets the byte order: "A" becomes 41 00 for 0x01 and 00 41 for
    // 0x02. The other forms copy the bytes unchanged.
    for (std::size_t i = 0; i < n; ++i) {
        if (flag == 0x02) text.push_back(0);
        text.push_back(body[i]);
        if (flag == 0x01) text.push_back(0);
    }
    // After an odd number of raw bytes the first zero completes the last unit and the other two
    // form the zero unit.
    for (int i = 0; i < 3; ++i) text.push_back(0);
    return text;
}

// Empty input gives an empty block with memory output. Bit 2 has no effect without bit 1: 0x07
// asks for a corrupted built block written to a file, while 0x05 passes the rest through as it is.
ExportInput exportInputFromFuzz(const std::uint8_t *data, std::size_t size) {
    ExportInput out;
    if (size == 0) return out;
    std::uint8_t flag = data[0];
    out.fileOutput = flag & 1;
    if (flag & 2) {
        ByteSource in(data + 1, size - 1);
        out.block = structuredBlock(in, flag & 4);
    } else {
        out.block.assign(data + 1, data + size);
    }
    return out;
}

// The property "color" with the bytes "red" gives "p { color: red }" and a closing zero byte. The
// value is appended by length, so zero bytes inside it are kept.
std::vector<std::uint8_t> valueAsCss(const char *property, const std::uint8_t *data, std::size_t size) {
    std::string css = std::string("p { ") + property + ": ";
    css.append(reinterpret_cast<const char *>(data), size);
    css += " }";
    std::vector<std::uint8_t> out(css.begin(), css.end());
    out.push_back(0);
    return out;
}

} // namespace orvo::rel
