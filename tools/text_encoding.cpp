/*
 * Turns input text of several encodings into the zero-terminated bytes handed to the filter, and
 * converts between UTF-8, UTF-16 and the ANSI code page. prepareFilterText settles the encoding
 * first. UTF-8 and UTF-16 input is decoded to UTF-16 units, from which fromUnits picks 8-bit
 * output if nothing is lost by it and UTF-16 output otherwise; ANSI input is passed through
 * unconverted. Whichever way is taken, a zero inside the text is refused, because the terminator
 * is the only mark of the end. On Windows the system's code page is used, elsewhere a built-in
 * Windows-1252 table.
 */
#include "text_encoding.h"

#include <algorithm>

#include "tool_error.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace orvotool {

namespace {

constexpr char16_t replacementChar = 0xFFFD;

std::size_t lineOf(std::string_view text, std::size_t offset) {
    return 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

// A last odd byte would be dropped silently, so prepareFilterText checks for an even length before
// calling this.
std::u16string decodeUtf16(std::string_view bytes, bool bigEndian) {
    std::u16string units;
    units.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        auto b0 = static_cast<unsigned char>(bytes[i]);
        auto b1 = static_cast<unsigned char>(bytes[i + 1]);
        units.push_back(static_cast<char16_t>(bigEndian ? (b0 << 8 | b1) : (b1 << 8 | b0)));
    }
    return units;
}

// Tries the narrowest form first: pure ASCII, then the ANSI code page, then UTF-16. Units must
// come without a byte order mark, since a mark left in would count as text and could force the
// wide form.
FilterText fromUnits(std::u16string_view units, const char *source, std::string_view fileName) {
    FilterText out;
    out.source = source;
    auto zero = units.find(char16_t{0});
    if (zero != std::u16string_view::npos) {
        // lineOf works on bytes, hence the conversion; it keeps the number of newlines, so the
        // line is right.
        std::string prefix = utf16ToUtf8(units.substr(0, zero));
        throw ToolError(std::string(fileName) + ": line " + std::to_string(lineOf(prefix, prefix.size())) +
                        " holds a zero character; the filter would stop reading there");
    }
    bool ascii = std::all_of(units.begin(), units.end(), [](char16_t u) { return u < 0x80; });
    if (ascii) {
        // One byte more than the text, already zero, serves as the terminator.
        out.bytes.resize(units.size() + 1, '\0');
        std::transform(units.begin(), units.end(), out.bytes.begin(), [](char16_t u) { return static_cast<char>(u); });
        return out;
    }
    // Text that the ANSI code page holds whole goes as 8-bit text: the same
    // bytes the filter's own conversion would make, without its cost.
    std::string ansi = utf16ToAnsi(units);
    // The way back shows any loss: a character the code page lacks does not return as itself, so
    // the texts differ.
    if (ansiToUtf16(ansi) == units) {
        out.bytes.assign(ansi.begin(), ansi.end());
        out.bytes.push_back('\0');
        return out;
    }
    out.wide = true;
    // Counts the characters the code page cannot hold. A surrogate pair is tested as a whole and
    // counts once, so one emoji adds 1 to unheld, not 2.
    for (std::size_t i = 0; i < units.size(); ++i) {
        const bool pair = units[i] >= 0xD800 && units[i] < 0xDC00 && i + 1 < units.size();
        if (units[i] >= 0x80 && !fitsAnsiCodePage(units.substr(i, pair ? 2 : 1))) ++out.unheld;
        if (pair) ++i;
    }
    // Two bytes per unit, plus two for the mark and two for the terminator.
    out.bytes.reserve(2 * units.size() + 4);
    auto put = [&out](char16_t u) {
        out.bytes.push_back(static_cast<char>(u & 0xFF));
        out.bytes.push_back(static_cast<char>(u >> 8));
    };
    // Low byte first, so the mark comes out as FF FE, which says little-endian.
    put(0xFEFF);
    for (char16_t u : units) put(u);
    put(0);
    return out;
}

#ifndef _WIN32
// Windows-1252 between 0x80 and 0x9F; the five unassigned bytes map to the C1
// controls of the same value, as the Windows conversion does.
constexpr char16_t cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char16_t ansiCharToUnit(unsigned char c) {
    return (c >= 0x80 && c < 0xA0) ? cp1252High[c - 0x80] : char16_t{c};
}

// The inverse of ansiCharToUnit: U+20AC is found at index 0 and gives 0x80. A unit without a place
// becomes '?', which the round trip in fitsAnsiCodePage and fromUnits then notices.
char unitToAnsiChar(char16_t u) {
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return static_cast<char>(u);
    for (int i = 0; i < 32; ++i)
        if (cp1252High[i] == u) return static_cast<char>(0x80 + i);
    return '?';
}
#endif

} // namespace

InputEncoding parseInputEncoding(std::string_view name) {
    if (name == "auto") return InputEncoding::Auto;
    if (name == "ansi") return InputEncoding::Ansi;
    if (name == "utf-8" || name == "utf8") return InputEncoding::Utf8;
    if (name == "utf-16" || name == "utf16") return InputEncoding::Utf16;
    throw ToolError("unknown encoding \"" + std::string(name) + "\" (use ansi, utf-8, utf-16 or auto)");
}

bool isPlainAscii(std::string_view text) {
    // Where char is signed, bytes from 0x80 up are negative and would pass the comparison without
    // the cast.
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Strict decoding: the first bad sequence ends it with false, and badOffset, if given, receives
// the offset of that sequence's first byte. By then out holds the text decoded before it, so
// callers must not take it for the whole. On success badOffset is left untouched.
bool utf8ToUtf16(std::string_view text, std::u16string &out, std::size_t *badOffset) {
    out.clear();
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        // The number of continuation bytes follows from the lead byte. 0x80 to 0xBF cannot lead
        // and gives -1, and leads from 0xF5 up could only encode values past U+10FFFF; both fail
        // before the loop runs.
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
        char32_t cp = extra == 3 ? (c & 0x07) : extra == 2 ? (c & 0x0F) : (c & 0x1F);
        bool ok = extra > 0 && c < 0xF5;
        for (int k = 1; ok && k <= extra; ++k) {
            if (i + static_cast<std::size_t>(k) >= text.size()) {
                ok = false;
                break;
            }
            auto cc = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((cc & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Reject overlong forms, surrogates and values past U+10FFFF.
        if (ok) {
            // Smallest value that needs each length, indexed by extra. C0 80 decodes to 0, which
            // is below 0x80, and is refused as overlong.
            static constexpr char32_t lowest[4] = {0, 0x80, 0x800, 0x10000};
            ok = cp >= lowest[extra] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        }
        if (!ok) {
            if (badOffset) *badOffset = i;
            return false;
        }
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600 here: its upper ten bits, 0x3D, give D83D and its lower ten,
            // 0x200, give DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += 1 + static_cast<std::size_t>(extra);
    }
    return true;
}

// Never fails: a surrogate without its partner comes out as U+FFFD, so the result is valid UTF-8
// even for broken input.
std::string utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = replacementChar;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            // U+20AC takes this branch and becomes E2 82 AC.
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

std::u16string ansiToUtf16(std::string_view text) {
#ifdef _WIN32
    if (text.empty()) return {};
    // The first call only measures, the second fills the buffer. Empty text has returned above
    // because the conversion rejects a length of zero.
    int n = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::u16string out(static_cast<std::size_t>(n), u'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), reinterpret_cast<wchar_t *>(out.data()), n);
    return out;
#else
    std::u16string out;
    out.reserve(text.size());
    for (char c : text) out.push_back(ansiCharToUnit(static_cast<unsigned char>(c)));
    return out;
#endif
}

std::string ansiToUtf8(std::string_view text) {
    if (isPlainAscii(text)) return std::string(text);
    return utf16ToUtf8(ansiToUtf16(text));
}

std::string utf16ToAnsi(std::u16string_view text) {
#ifdef _WIN32
    if (text.empty()) return {};
    auto wide = reinterpret_cast<const wchar_t *>(text.data());
    // No look-alikes, as the filter converts: the same text in both builds.
    int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, static_cast<int>(text.size()), nullptr, 0, nullptr,
                                nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, static_cast<int>(text.size()), out.data(), n, nullptr,
                        nullptr);
    return out;
#else
    std::string out;
    out.reserve(text.size());
    for (char16_t u : text) out.push_back(unitToAnsiChar(u));
    return out;
#endif
}

bool fitsAnsiCodePage(std::u16string_view text) { return ansiToUtf16(utf16ToAnsi(text)) == text; }

std::string ansiCodePageName() {
#ifdef _WIN32
    const UINT codePage = GetACP();
    return codePage == 1252 ? std::string("Windows-1252") : "code page " + std::to_string(codePage);
#else
    return "Windows-1252";
#endif
}

FilterText prepareFilterText(std::string_view bytes, InputEncoding encoding, std::string_view fileName) {
    auto startsWith = [&bytes](std::string_view prefix) { return bytes.substr(0, prefix.size()) == prefix; };
    const bool utf16le = startsWith("\xFF\xFE");
    const bool utf16be = startsWith("\xFE\xFF");
    const bool utf8Bom = startsWith("\xEF\xBB\xBF");

    // A byte order mark decides. Without one, text that decodes as UTF-8 throughout is taken as
    // UTF-8, which includes plain ASCII, and anything else as ANSI. UTF-16 without a mark is
    // therefore not detected and has to be named by the caller.
    if (encoding == InputEncoding::Auto) {
        if (utf16le || utf16be)
            encoding = InputEncoding::Utf16;
        else if (utf8Bom)
            encoding = InputEncoding::Utf8;
        else {
            std::u16string ignored;
            encoding = utf8ToUtf16(bytes, ignored) ? InputEncoding::Utf8 : InputEncoding::Ansi;
        }
    }

    switch (encoding) {
    case InputEncoding::Utf16: {
        if (bytes.size() % 2 != 0)
            throw ToolError(std::string(fileName) + ": UTF-16 text with an odd number of bytes");
        bool big = utf16be;
        std::string_view body = (utf16le || utf16be) ? bytes.substr(2) : bytes; // no mark: little-endian
        return fromUnits(decodeUtf16(body, big), "UTF-16", fileName);
    }
    case InputEncoding::Utf8: {
        std::string_view body = utf8Bom ? bytes.substr(3) : bytes;
        std::u16string units;
        std::size_t bad = 0;
        // The line is counted in body, while the byte position gets the three bytes of the mark
        // added back, so that it matches the file.
        if (!utf8ToUtf16(body, units, &bad))
            throw ToolError(std::string(fileName) + ": line " + std::to_string(lineOf(body, bad)) +
                            " is not valid UTF-8 (byte " + std::to_string(bad + (utf8Bom ? 3 : 0)) +
                            "); use --encoding ansi for 8-bit text");
        return fromUnits(units, "UTF-8", fileName);
    }
    case InputEncoding::Ansi:
    case InputEncoding::Auto:
        break;
    }
    // ANSI bytes are already what the filter reads, so they need only the zero check and a
    // terminator.
    FilterText out;
    out.source = "ANSI";
    auto zero = bytes.find('\0');
    if (zero != std::string_view::npos)
        throw ToolError(std::string(fileName) + ": line " + std::to_string(lineOf(bytes, zero)) +
                        " holds a zero byte; the filter would stop reading there");
    out.bytes.assign(bytes.begin(), bytes.end());
    out.bytes.push_back('\0');
    return out;
}

} // namespace orvotool
