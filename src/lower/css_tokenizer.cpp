// The tokenizer of CSS Syntax Level 3 ("consume a token" and its helpers),
// working on the UTF-8 bytes without a preprocessed copy: CR LF, CR and FF
// count as one newline where the algorithms look for one, and NUL bytes and
// malformed UTF-8 become U+FFFD as they are copied into a token's value.
// Every byte at or above 0x80 is a name code point, so multi-byte
// characters never need decoding here.
#include "css_tokenizer.h"

#include "model/byte_search.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cfloat>
#include <cmath>

namespace orvocss::lower {

using orvo::byte_search::findNotInClass;

namespace {

constexpr bool isDigit(int c) { return c >= '0' && c <= '9'; }
constexpr bool isHexDigit(int c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
constexpr bool isNameStart(int c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80 || c == 0;
}
constexpr bool isNameChar(int c) { return isNameStart(c) || isDigit(c) || c == '-'; }
constexpr bool isNewline(int c) { return c == '\n' || c == '\r' || c == '\f'; }
constexpr bool isWhitespace(int c) { return c == ' ' || c == '\t' || isNewline(c); }
constexpr bool isNonPrintable(int c) { return (c >= 1 && c <= 8) || c == 0x0B || (c >= 0x0E && c <= 0x1F) || c == 0x7F; }

// The ASCII bytes that continue a name: a name is passed as one run of
// them, and only NUL, a byte at or above 0x80 or a backslash after the run
// needs a closer look.
constexpr bool isAsciiNameByte(char c)
{
    const auto b = static_cast<unsigned char>(c);
    return b != 0 && b < 0x80 && isNameChar(b);
}
constexpr bool isDigitByte(char c) { return c >= '0' && c <= '9'; }

// The bytes of a class as a table, for the plain runs of a token (most
// are a few bytes long, shorter than a vector look pays for).
template <auto inClass> constexpr auto kByteClass = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c) table[static_cast<std::size_t>(c)] = inClass(static_cast<char>(c));
    return table;
}();

// The first position from `from` on whose byte is not in the class, or
// text.size().
template <auto inClass> std::size_t skipRun(std::string_view text, std::size_t from)
{
    while (from < text.size() && kByteClass<inClass>[static_cast<unsigned char>(text[from])]) ++from;
    return from;
}

// What the first byte of a token says about the token, so that one table
// look picks the path.
enum class Start : std::uint8_t {
    Delim, Whitespace, Name, Digit, Single, Quote, Hash, PlusOrDot, Minus, Less, At, Backslash
};

constexpr auto kStartOf = [] {
    std::array<Start, 256> table{};
    for (int c = 0; c < 256; ++c) {
        Start start = Start::Delim;
        if (isWhitespace(c)) start = Start::Whitespace;
        else if (isDigit(c)) start = Start::Digit;
        else if (isNameStart(c)) start = Start::Name;
        switch (c) {
        case '(': case ')': case ',': case ':': case ';': case '[': case ']': case '{': case '}':
            start = Start::Single;
            break;
        case '"': case '\'': start = Start::Quote; break;
        case '#': start = Start::Hash; break;
        case '+': case '.': start = Start::PlusOrDot; break;
        case '-': start = Start::Minus; break;
        case '<': start = Start::Less; break;
        case '@': start = Start::At; break;
        case '\\': start = Start::Backslash; break;
        default: break;
        }
        table[static_cast<std::size_t>(c)] = start;
    }
    return table;
}();

// Powers of ten that are exact doubles, for numbers read without
// std::from_chars.
constexpr double kExactPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8,
                                        1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

int hexValue(int c)
{
    if (isDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;
}

} // namespace

void appendCodePoint(std::string &out, std::uint32_t cp)
{
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::size_t utf8SequenceLength(std::string_view s, std::size_t pos)
{
    const auto b0 = static_cast<unsigned char>(s[pos]);
    if (b0 < 0x80) return b0 == 0 ? 0 : 1;
    std::size_t need;
    unsigned char lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) need = 1;
    else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F; // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else
        return 0;
    if (pos + need >= s.size()) return 0;
    for (std::size_t i = 1; i <= need; ++i) {
        const auto b = static_cast<unsigned char>(s[pos + i]);
        if (b < lo || b > hi) return 0;
        lo = 0x80;
        hi = 0xBF;
    }
    return need + 1;
}

std::size_t malformedLength(std::string_view s, std::size_t pos)
{
    // The maximal subpart of a malformed sequence is replaced by one U+FFFD
    // (the WHATWG decoder's rule); a lone bad byte is one.
    const auto b0 = static_cast<unsigned char>(s[pos]);
    unsigned char lo = 0x80, hi = 0xBF;
    std::size_t need = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) need = 1;
    else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    }
    std::size_t n = 1;
    while (n <= need && pos + n < s.size()) {
        const auto b = static_cast<unsigned char>(s[pos + n]);
        if (b < lo || b > hi) break;
        lo = 0x80;
        hi = 0xBF;
        ++n;
    }
    return n;
}

void appendSanitized(std::string &out, std::string_view bytes)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::size_t run = i;
        while (run < bytes.size() && static_cast<unsigned char>(bytes[run]) < 0x80 && bytes[run] != 0) ++run;
        out.append(bytes.data() + i, run - i);
        i = run;
        if (i >= bytes.size()) break;
        if (const std::size_t len = utf8SequenceLength(bytes, i)) {
            out.append(bytes.data() + i, len);
            i += len;
        } else {
            appendCodePoint(out, 0xFFFD);
            i += bytes[i] == 0 ? 1 : malformedLength(bytes, i);
        }
    }
}

// A token's text as it is consumed: runs of the text that stand as they
// are, joined into one view while each follows the last, and a copy from
// the first escape or replaced byte on.
class TextBuilder {
public:
    explicit TextBuilder(std::string_view text) : text_(text) {}

    void appendAsIs(std::size_t from, std::size_t to)
    {
        if (from == to) return;
        if (!copying_) {
            if (!started_) {
                started_ = true;
                start_ = from;
                end_ = to;
                return;
            }
            if (from == end_) {
                end_ = to;
                return;
            }
            copy();
        }
        copy_.append(text_.data() + from, to - from);
    }

    // The bytes [from, to) with NUL and malformed sequences as U+FFFD.
    void appendSanitized(std::size_t from, std::size_t to)
    {
        std::size_t i = from;
        while (i < to) {
            std::size_t run = i;
            while (run < to && static_cast<unsigned char>(text_[run]) < 0x80 && text_[run] != 0) ++run;
            appendAsIs(i, run);
            i = run;
            if (i >= to) break;
            const std::string_view bytes = text_.substr(0, to);
            if (const std::size_t len = utf8SequenceLength(bytes, i)) {
                appendAsIs(i, i + len);
                i += len;
            } else {
                appendCodePoint(copy(), 0xFFFD);
                i += bytes[i] == 0 ? 1 : malformedLength(bytes, i);
            }
        }
    }

    // The text so far as a copy, for an escape or a replaced byte.
    std::string &copy()
    {
        if (!copying_) {
            copying_ = true;
            if (started_) copy_.assign(text_.data() + start_, end_ - start_);
        }
        return copy_;
    }

    void finish(TokenText &out)
    {
        if (copying_) out.setCopy(std::move(copy_));
        else if (started_) out.setView(text_.substr(start_, end_ - start_));
        else out.clear();
    }

private:
    std::string_view text_;
    std::size_t start_ = 0, end_ = 0;
    bool started_ = false, copying_ = false;
    std::string copy_;
};

Tokenizer::Tokenizer(std::string_view css) : text_(css)
{
    // A byte-order mark is dropped when the sheet is decoded.
    if (text_.size() >= 3 && text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
}

int Tokenizer::peek(std::size_t ahead) const
{
    const std::size_t at = pos_ + ahead;
    return at < text_.size() ? static_cast<unsigned char>(text_[at]) : -1;
}

void Tokenizer::skipNewline()
{
    if (peek() == '\r' && peek(1) == '\n') pos_ += 2;
    else ++pos_;
}

bool Tokenizer::validEscape(std::size_t ahead) const
{
    return peek(ahead) == '\\' && !isNewline(peek(ahead + 1));
}

bool Tokenizer::startsIdent(std::size_t ahead) const
{
    const int c = peek(ahead);
    if (c == '-') {
        const int c2 = peek(ahead + 1);
        return (c2 >= 0 && isNameStart(c2)) || c2 == '-' || validEscape(ahead + 1);
    }
    if (c >= 0 && isNameStart(c)) return true;
    return c == '\\' && validEscape(ahead);
}

bool Tokenizer::startsNumber(std::size_t ahead) const
{
    const int c = peek(ahead);
    if (c == '+' || c == '-') {
        const int c2 = peek(ahead + 1);
        return isDigit(c2) || (c2 == '.' && isDigit(peek(ahead + 2)));
    }
    if (c == '.') return isDigit(peek(ahead + 1));
    return isDigit(c);
}

void Tokenizer::consumeEscape(TextBuilder &builder)
{
    // The backslash has been consumed.
    std::string &out = builder.copy();
    const int c = peek();
    if (c < 0) {
        appendCodePoint(out, 0xFFFD);
        return;
    }
    if (isHexDigit(c)) {
        std::uint32_t cp = 0;
        for (int n = 0; n < 6 && isHexDigit(peek()); ++n) {
            cp = cp * 16 + static_cast<std::uint32_t>(hexValue(peek()));
            ++pos_;
        }
        if (isWhitespace(peek())) skipNewline();
        appendCodePoint(out, cp);
        return;
    }
    // Any other code point stands for itself: copy its whole UTF-8 sequence.
    std::size_t len = utf8SequenceLength(text_, pos_);
    if (len == 0) {
        appendCodePoint(out, 0xFFFD);
        pos_ += c == 0 ? 1 : malformedLength(text_, pos_);
        return;
    }
    out.append(text_.data() + pos_, len);
    pos_ += len;
}

void Tokenizer::consumeName(TokenText &out)
{
    // Most names are one plain run, which is the name's text as it stands;
    // inline in the callers, the rest is read apart.
    const std::size_t start = pos_;
    pos_ = findNotInClass<isAsciiNameByte>(text_, pos_);
    const int c = peek();
    if (c != '\\' && c != 0 && c < 0x80) return out.setView(text_.substr(start, pos_ - start));
    consumeNameFrom(start, out);
}

void Tokenizer::consumeNameFrom(std::size_t start, TokenText &out)
{
    TextBuilder name(text_);
    name.appendAsIs(start, pos_);
    consumeName(name);
    name.finish(out);
}

void Tokenizer::consumeName(TextBuilder &name)
{
    for (;;) {
        const std::size_t start = pos_;
        pos_ = findNotInClass<isAsciiNameByte>(text_, pos_);
        name.appendAsIs(start, pos_);
        const int c = peek();
        if (c >= 0x80 || c == 0) {
            const std::size_t len = c == 0 ? 0 : utf8SequenceLength(text_, pos_);
            if (len) {
                name.appendAsIs(pos_, pos_ + len);
                pos_ += len;
            } else {
                appendCodePoint(name.copy(), 0xFFFD);
                pos_ += c == 0 ? 1 : malformedLength(text_, pos_);
            }
        } else if (validEscape(0)) {
            ++pos_;
            consumeEscape(name);
        } else {
            return;
        }
    }
}

void Tokenizer::consumeNumber(Token &token)
{
    const int sign = peek();
    if (sign == '+' || sign == '-') ++pos_;
    const std::size_t digits = pos_;
    // The digits are summed as they are passed: a number of up to 15
    // digits without an exponent is that integer, which is exact in a
    // double, divided by an exact power of ten, the correctly rounded value
    // (the same that std::from_chars gives). Longer sums wrap, unused.
    std::uint64_t significand = 0;
    std::size_t count = 0;
    auto passDigits = [&]() {
        const std::size_t from = pos_;
        while (pos_ < text_.size() && isDigitByte(text_[pos_])) {
            significand = significand * 10 + static_cast<std::uint64_t>(text_[pos_] - '0');
            ++pos_;
        }
        count += pos_ - from;
        return pos_ - from;
    };
    passDigits();
    bool integer = true;
    std::size_t fractionDigits = 0;
    if (peek() == '.' && isDigit(peek(1))) {
        integer = false;
        ++pos_;
        fractionDigits = passDigits();
    }
    bool exponent = false, negativeExponent = false;
    if ((peek() == 'e' || peek() == 'E') &&
        (isDigit(peek(1)) || ((peek(1) == '+' || peek(1) == '-') && isDigit(peek(2))))) {
        integer = false;
        exponent = true;
        negativeExponent = peek(1) == '-';
        pos_ = skipRun<isDigitByte>(text_, pos_ + (isDigit(peek(1)) ? 2 : 3));
    }
    token.plusSign = sign == '+';
    token.isInteger = integer;
    double value = 0;
    if (!exponent && count <= 15) {
        value = static_cast<double>(significand) / kExactPowersOfTen[fractionDigits];
    } else {
        const auto result = std::from_chars(text_.data() + digits, text_.data() + pos_, value);
        if (result.ec == std::errc::result_out_of_range) value = negativeExponent ? 0.0 : DBL_MAX;
    }
    token.number = sign == '-' ? -value : value;
}

void Tokenizer::consumeNumeric(Token &token)
{
    consumeNumber(token);
    // A letter after the number is a unit; only "-", "\\", NUL and bytes
    // past ASCII need the full test.
    const int c = peek();
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    if (letter || ((c == '-' || c == '\\' || c == 0 || c >= 0x80) && startsIdent(0))) {
        token.type = TokenType::Dimension;
        consumeName(token.text);
    } else if (c == '%') {
        ++pos_;
        token.type = TokenType::Percentage;
    } else {
        token.type = TokenType::Number;
    }
}

void Tokenizer::consumeBadUrlRemnants()
{
    for (;;) {
        const int c = peek();
        if (c < 0) return;
        if (c == ')') {
            ++pos_;
            return;
        }
        if (validEscape(0)) {
            ++pos_;
            TextBuilder ignored(text_);
            consumeEscape(ignored);
        } else {
            ++pos_;
        }
    }
}

void Tokenizer::consumeUrl(Token &token)
{
    token.type = TokenType::Url;
    TextBuilder url(text_);
    while (isWhitespace(peek())) ++pos_;
    for (;;) {
        const int c = peek();
        if (c < 0) return url.finish(token.text);
        if (c == ')') {
            ++pos_;
            return url.finish(token.text);
        }
        if (isWhitespace(c)) {
            while (isWhitespace(peek())) ++pos_;
            if (peek() == ')') {
                ++pos_;
                return url.finish(token.text);
            }
            if (peek() < 0) return url.finish(token.text);
            consumeBadUrlRemnants();
            token.type = TokenType::BadUrl;
            token.text.clear();
            return;
        }
        if (c == '"' || c == '\'' || c == '(' || isNonPrintable(c)) {
            consumeBadUrlRemnants();
            token.type = TokenType::BadUrl;
            token.text.clear();
            return;
        }
        if (c == '\\') {
            if (validEscape(0)) {
                ++pos_;
                consumeEscape(url);
                continue;
            }
            consumeBadUrlRemnants();
            token.type = TokenType::BadUrl;
            token.text.clear();
            return;
        }
        const std::size_t start = pos_;
        while (pos_ < text_.size()) {
            const auto b = static_cast<unsigned char>(text_[pos_]);
            if (b == ')' || b == '"' || b == '\'' || b == '(' || b == '\\' || isWhitespace(b) || isNonPrintable(b))
                break;
            ++pos_;
        }
        url.appendSanitized(start, pos_);
    }
}

void Tokenizer::consumeIdentLike(Token &token)
{
    consumeName(token.text);
    if (peek() == '(') {
        ++pos_;
        const std::string_view v = token.text;
        const bool isUrl = v.size() == 3 && (v[0] | 0x20) == 'u' && (v[1] | 0x20) == 'r' && (v[2] | 0x20) == 'l';
        if (isUrl) {
            std::size_t ahead = 0;
            while (isWhitespace(peek(ahead))) ++ahead;
            const int c = peek(ahead);
            if (c != '"' && c != '\'') {
                token.text.clear();
                consumeUrl(token);
                return;
            }
        }
        token.type = TokenType::Function;
        return;
    }
    token.type = TokenType::Ident;
}

void Tokenizer::consumeString(Token &token, char ending)
{
    token.type = TokenType::String;
    TextBuilder text(text_);
    for (;;) {
        const std::size_t start = pos_;
        while (pos_ < text_.size()) {
            const char b = text_[pos_];
            if (b == ending || b == '\\' || b == '\n' || b == '\r' || b == '\f') break;
            ++pos_;
        }
        text.appendSanitized(start, pos_);
        const int c = peek();
        if (c < 0) return text.finish(token.text);
        if (c == ending) {
            ++pos_;
            return text.finish(token.text);
        }
        if (isNewline(c)) {
            token.type = TokenType::BadString;
            token.text.clear();
            return;
        }
        // A backslash.
        ++pos_;
        if (peek() < 0) continue;
        if (isNewline(peek())) skipNewline();
        else consumeEscape(text);
    }
}

Token Tokenizer::next()
{
    Token token;
    next(token);
    return token;
}

void Tokenizer::nextIdentLike(Token &token)
{
    token.offset = pos_;
    consumeIdentLike(token);
}

void Tokenizer::nextToken(Token &token)
{
    // Comments.
    while (peek() == '/' && peek(1) == '*') {
        const std::size_t end = text_.find("*/", pos_ + 2);
        pos_ = end == std::string_view::npos ? text_.size() : end + 2;
    }
    token.offset = pos_;
    if (pos_ >= text_.size()) {
        token.type = TokenType::EndOfFile;
        return;
    }
    const auto c = static_cast<unsigned char>(text_[pos_]);
    switch (kStartOf[c]) {
    case Start::Whitespace:
    case Start::Single: return next(token); // after a comment: read inline, as any other
    case Start::Name: return consumeIdentLike(token);
    case Start::Digit: return consumeNumeric(token);
    case Start::Quote:
        ++pos_;
        return consumeString(token, static_cast<char>(c));
    case Start::Hash:
        if ((peek(1) >= 0 && isNameChar(peek(1))) || validEscape(1)) {
            ++pos_;
            token.type = TokenType::Hash;
            token.hashIsId = startsIdent(0);
            return consumeName(token.text);
        }
        break;
    case Start::PlusOrDot: {
        // As startsNumber(), written out: "." starts many a class name.
        const int next = peek(1);
        if (isDigit(next) || (c == '+' && next == '.' && isDigit(peek(2)))) return consumeNumeric(token);
        break;
    }
    case Start::Minus: {
        // As startsNumber() and startsIdent(), with "--" (a custom property)
        // told at once.
        const int next = peek(1);
        if (isDigit(next) || (next == '.' && isDigit(peek(2)))) return consumeNumeric(token);
        if (next == '-') {
            if (peek(2) != '>') return consumeIdentLike(token);
            pos_ += 3;
            token.type = TokenType::Cdc;
            return;
        }
        if (startsIdent(0)) return consumeIdentLike(token);
        break;
    }
    case Start::Less:
        if (peek(1) == '!' && peek(2) == '-' && peek(3) == '-') {
            pos_ += 4;
            token.type = TokenType::Cdo;
            return;
        }
        break;
    case Start::At:
        if (startsIdent(1)) {
            ++pos_;
            token.type = TokenType::AtKeyword;
            return consumeName(token.text);
        }
        break;
    case Start::Backslash:
        if (validEscape(0)) return consumeIdentLike(token);
        break;
    case Start::Delim: break;
    }
    token.type = TokenType::Delim;
    token.text.setView(text_.substr(pos_, 1));
    ++pos_;
}

std::vector<Token> tokenize(std::string_view css)
{
    Tokenizer tokenizer(css);
    std::vector<Token> tokens;
    for (;;) {
        tokens.push_back(tokenizer.next());
        if (tokens.back().type == TokenType::EndOfFile) return tokens;
    }
}

} // namespace orvocss::lower
