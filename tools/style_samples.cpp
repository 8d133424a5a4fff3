#include "style_samples.h"

#include <cstdint>

#include "model/ascii_case.h"
#include "text_encoding.h"

namespace orvotool {

namespace {

bool isNameStart(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80; }
bool isNameChar(unsigned char c) { return isNameStart(c) || (c >= '0' && c <= '9') || c == '-'; }
bool isHex(unsigned char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
std::uint32_t hexValue(unsigned char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }
bool isSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// A code point from an escape, as CSS Syntax Level 3 reads it: zero, a
// surrogate or a value past U+10FFFF stands for U+FFFD.
void appendCodePoint(std::string &out, std::uint32_t cp) {
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    std::u16string units;
    if (cp < 0x10000) {
        units += static_cast<char16_t>(cp);
    } else {
        units += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
        units += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    }
    out += utf16ToUtf8(units);
}

// Reads a CSS identifier at pos, escapes resolved as in CSS Syntax Level 3
// (a backslash and up to six hex digits with one optional space after them,
// or a backslash and any other character, taken as itself). Returns false and
// leaves pos alone when no identifier starts there.
bool readIdentifier(std::string_view text, std::size_t &pos, std::string &out) {
    auto at = [&text](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
    auto escapeAt = [&](std::size_t i) { return at(i) == '\\' && i + 1 < text.size() && at(i + 1) != '\n'; };
    std::size_t p = pos;
    out.clear();
    if (at(p) == '-') {
        out += '-';
        ++p;
        if (at(p) == '-') {
            out += '-';
            ++p;
        } else if (!isNameStart(at(p)) && !escapeAt(p)) {
            return false;
        }
    } else if (!isNameStart(at(p)) && !escapeAt(p)) {
        return false;
    }
    while (p < text.size()) {
        if (escapeAt(p)) {
            ++p;
            if (!isHex(at(p))) {
                out += text[p++];
                continue;
            }
            std::uint32_t cp = 0;
            for (int digits = 0; digits < 6 && isHex(at(p)); ++digits, ++p) cp = cp * 16 + hexValue(at(p));
            if (isSpace(at(p))) ++p;
            appendCodePoint(out, cp);
        } else if (isNameChar(at(p))) {
            out += text[p++];
        } else {
            break;
        }
    }
    pos = p;
    return true;
}

} // namespace

std::variant<SampleChain, Unshowable> sampleFor(std::string_view name) {
    SampleChain chain;
    std::size_t pos = 0;
    bool needCombinator = false; // a compound has just ended
    bool sawChild = false;       // a '>' since the last compound
    std::string ident;
    while (true) {
        bool space = false;
        while (pos < name.size() && isSpace(static_cast<unsigned char>(name[pos]))) ++pos, space = true;
        if (pos >= name.size()) break;
        const char c = name[pos];
        if (c == '>') {
            if (chain.empty() || sawChild) return Unshowable{"not an element, class or id chain"};
            sawChild = true;
            needCombinator = false;
            ++pos;
            continue;
        }
        if (c == '+' || c == '~') return Unshowable{"sibling combinator"};
        if (needCombinator && !space) {
            // Something follows a compound directly.
            if (c == ':') return Unshowable{pos + 1 < name.size() && name[pos + 1] == ':' ? "pseudo-element" : "pseudo-class"};
            if (c == '[') return Unshowable{"attribute selector"};
            return Unshowable{"not an element, class or id chain"};
        }
        // A compound: an optional element name, then classes and ids.
        SampleElement element;
        if (c == '*') return Unshowable{"universal selector"};
        if (readIdentifier(name, pos, ident)) {
            for (char &ch : ident) ch = orvo::lowerAsciiByte(ch);
            element.tag = ident;
        }
        while (pos < name.size() && (name[pos] == '.' || name[pos] == '#')) {
            const char kind = name[pos++];
            if (!readIdentifier(name, pos, ident)) return Unshowable{"not an element, class or id chain"};
            if (kind == '.') {
                element.classes.push_back(ident);
            } else {
                if (!element.id.empty() && element.id != ident) return Unshowable{"two different ids on one element"};
                element.id = ident;
            }
        }
        if (element.tag.empty() && element.classes.empty() && element.id.empty()) {
            if (c == ':') return Unshowable{pos + 1 < name.size() && name[pos + 1] == ':' ? "pseudo-element" : "pseudo-class"};
            if (c == '[') return Unshowable{"attribute selector"};
            return Unshowable{"not an element, class or id chain"};
        }
        chain.push_back(std::move(element));
        needCombinator = true;
        sawChild = false;
    }
    if (chain.empty() || sawChild) return Unshowable{"not an element, class or id chain"};
    return chain;
}

} // namespace orvotool
