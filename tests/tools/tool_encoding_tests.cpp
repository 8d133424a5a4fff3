// What the tool hands to Orvo_Import for each input encoding: text that the
// ANSI code page (1252 here and under Wine) holds whole as 8-bit text,
// anything else as UTF-16 with a byte-order mark.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text_encoding.h"
#include "tool_error.h"

using namespace orvotool;

namespace {

// Copies by the view's length, so zero bytes inside the text and the terminator at its end take
// part in the comparison. The view has to come from a std::string for that: one made from a char
// pointer ends at the first zero.
std::vector<char> bytes(std::string_view text) {
    std::vector<char> out(text.begin(), text.end());
    return out;
}

// In the cases below, wide goes with an expected text that starts with the mark FF FE and ends in
// two zero bytes, while narrow text has no mark and ends in one. Literals that hold zeros carry
// the s suffix, without which the string would be cut at the first of them.
struct EncodingCase {
    const char *label;
    std::string input;
    InputEncoding encoding;
    bool wide;
    std::string expected; // the bytes handed to the filter, terminator included
};

class PrepareFilterText : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(PrepareFilterText, HandsTheFilterWhatItReads) {
    const EncodingCase &c = GetParam();
    FilterText text = prepareFilterText(c.input, c.encoding, "in.css");
    EXPECT_EQ(text.wide, c.wide);
    EXPECT_EQ(text.bytes, bytes(c.expected));
}

using namespace std::string_literals;

// One character outside 1252 turns the whole text wide: C3 A9 E3 83 92 is U+00E9 U+30D2, so even
// the accent, which alone gives the byte E9, becomes E9 00. U+1F600 becomes the pair D83D DE00,
// written low byte first as 3D D8 00 DE. Auto takes unmarked bytes as UTF-8 where they are valid
// and as ANSI otherwise: E9 followed by "t" is no UTF-8 sequence. The labels become test names, so
// they must be unique and hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Inputs, PrepareFilterText,
    ::testing::Values(
        EncodingCase{"ascii_utf8", "p { color: red }", InputEncoding::Auto, false, "p { color: red }\0"s},
        EncodingCase{"utf8_mark_dropped", "\xEF\xBB\xBFp{}", InputEncoding::Auto, false, "p{}\0"s},
        EncodingCase{"utf8_accent", "\xC3\xA9", InputEncoding::Auto, false, "\xE9\0"s},
        EncodingCase{"utf8_euro", "\xE2\x82\xAC", InputEncoding::Utf8, false, "\x80\0"s},
        EncodingCase{"utf8_katakana", "\xC3\xA9\xE3\x83\x92", InputEncoding::Auto, true, "\xFF\xFE\xE9\x00\xD2\x30\x00\x00"s},
        EncodingCase{"utf8_astral_pair", "\xF0\x9F\x98\x80", InputEncoding::Auto, true,
                     "\xFF\xFE\x3D\xD8\x00\xDE\x00\x00"s},
        EncodingCase{"utf16le_ascii", "\xFF\xFEp\x00{\x00}\x00"s, InputEncoding::Auto, false, "p{}\0"s},
        EncodingCase{"utf16be_accent", "\xFE\xFF\x00\xE9"s, InputEncoding::Auto, false, "\xE9\0"s},
        EncodingCase{"utf16be_katakana", "\xFE\xFF\x30\xD2"s, InputEncoding::Auto, true, "\xFF\xFE\xD2\x30\x00\x00"s},
        EncodingCase{"utf16_without_mark", "\xE9\x00"s, InputEncoding::Utf16, false, "\xE9\0"s},
        EncodingCase{"ansi_unchanged", "\xE9", InputEncoding::Ansi, false, "\xE9\0"s},
        EncodingCase{"auto_falls_back_to_ansi", "p.\xE9t\xE9 {}", InputEncoding::Auto, false, "p.\xE9t\xE9 {}\0"s},
        EncodingCase{"empty_text", "", InputEncoding::Auto, false, "\0"s}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(PrepareFilterTextErrors, NameTheFileAndTheLine) {
    // An accepted input comes back as "no error", which then fails the comparison at the call. The
    // status check is an EXPECT because ASSERT returns void and cannot stand in a lambda that
    // returns a string.
    auto message = [](std::string_view input, InputEncoding encoding) {
        try {
            prepareFilterText(input, encoding, "in.css");
        } catch (const ToolError &e) {
            EXPECT_EQ(e.status(), ExitInputError);
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(message("a\nb\n\xE9", InputEncoding::Utf8),
              "in.css: line 3 is not valid UTF-8 (byte 4); use --encoding ansi for 8-bit text");
    // The mark commits auto to UTF-8, so a bad byte after it is an error and there is no fallback
    // to ANSI.
    EXPECT_EQ(message("\xEF\xBB\xBFp\n\xE9", InputEncoding::Auto), // the byte counts from the mark
              "in.css: line 2 is not valid UTF-8 (byte 5); use --encoding ansi for 8-bit text");
    EXPECT_EQ(message("\xC0\xAF", InputEncoding::Utf8).substr(0, 30), "in.css: line 1 is not valid UT"); // overlong
    EXPECT_EQ(message("\xED\xA0\x80", InputEncoding::Utf8).substr(0, 30), "in.css: line 1 is not valid UT"); // surrogate
    // The explicit length keeps the zero in the string. A zero is valid UTF-8, so a check of its
    // own has to find it.
    EXPECT_EQ(message(std::string("p\n{\0}", 5), InputEncoding::Auto),
              "in.css: line 2 holds a zero character; the filter would stop reading there");
    EXPECT_EQ(message(std::string("p\0", 2), InputEncoding::Ansi),
              "in.css: line 1 holds a zero byte; the filter would stop reading there");
    EXPECT_EQ(message("\xFF\xFEp", InputEncoding::Auto), "in.css: UTF-16 text with an odd number of bytes");
}

TEST(AnsiCodePage, ConvertsBothWays) {
    EXPECT_EQ(ansiToUtf8("Cr\xE8me \x80"), "Cr\xC3\xA8me \xE2\x82\xAC");
    EXPECT_EQ(ansiToUtf16("\x93q\x94"), u"\u201Cq\u201D");
    // What 1252 lacks becomes "?", so this direction can lose text.
    EXPECT_EQ(utf16ToAnsi(u"\u20AC\u00E9\u2713"), "\x80\xE9?"); // the check mark has no place in 1252
    EXPECT_EQ(utf16ToAnsi(u"\u00A0\u00FF"), "\xA0\xFF"); // the ends of the range that maps to itself
}

TEST(Utf16ToUtf8, WritesPairsAndReplacesLoneSurrogates) {
    EXPECT_EQ(utf16ToUtf8(u"\U0001F600"), "\xF0\x9F\x98\x80");
    EXPECT_EQ(utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

TEST(InputEncodingNames, AreTheDocumentedOnes) {
    EXPECT_EQ(parseInputEncoding("utf-8"), InputEncoding::Utf8);
    EXPECT_EQ(parseInputEncoding("utf-16"), InputEncoding::Utf16);
    EXPECT_EQ(parseInputEncoding("ansi"), InputEncoding::Ansi);
    EXPECT_EQ(parseInputEncoding("auto"), InputEncoding::Auto);
    EXPECT_THROW(parseInputEncoding("latin1"), ToolError);
}

} // namespace
