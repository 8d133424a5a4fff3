// Component values back to CSS text. Escapes follow CSSOM's "serialize an
// identifier" and "serialize a string"; where two tokens would run together
// (CSS Syntax Level 3, the table under "Serialization") an empty comment
// separates them, so the text tokenizes to the same values.
#include "css_syntax.h"

#include <array>
#include <charconv>
#include <cmath>

namespace orvocss::lower {

namespace {

const char kHex[] = "0123456789abcdef";

void hexEscape(std::string &out, unsigned c)
{
    out += '\\';
    if (c >= 16) out += kHex[c >> 4];
    out += kHex[c & 15];
    out += ' ';
}

constexpr bool isNameByte(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c >= 0x80;
}

// The ASCII bytes of a name, which are written as they are, as a table:
// names are mostly shorter than a vector look pays for.
constexpr auto kAsciiNameByte = [] {
    std::array<bool, 256> table{};
    for (unsigned c = 0; c < 0x80; ++c) table[c] = isNameByte(static_cast<unsigned char>(c));
    return table;
}();

// The bytes of a name after its start: name code points as they are, control
// characters in hex, anything else behind a backslash.
void serializeNameBytes(std::string &out, std::string_view name)
{
    for (std::size_t i = 0; i < name.size(); ++i) {
        // A run of ASCII name bytes, the usual whole name, is copied at once.
        std::size_t run = i;
        while (run < name.size() && kAsciiNameByte[static_cast<unsigned char>(name[run])]) ++run;
        if (run > i) {
            out.append(name.data() + i, run - i);
            i = run - 1;
            continue;
        }
        const char ch = name[i];
        const auto c = static_cast<unsigned char>(ch);
        // U+FEFF is escaped: at the start of a text it would read as a
        // byte-order mark.
        if (name.substr(i, 3) == "\xEF\xBB\xBF") {
            out += "\\feff ";
            i += 2;
        } else if (isNameByte(c)) out += ch;
        else if (c < 0x20 || c == 0x7F) hexEscape(out, c);
        else {
            out += '\\';
            out += ch;
        }
    }
}

void serializeString(std::string &out, std::string_view text)
{
    out += '"';
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) hexEscape(out, c);
        else {
            if (ch == '"' || ch == '\\') out += '\\';
            out += ch;
        }
    }
    out += '"';
}

void serializeUrl(std::string &out, std::string_view url)
{
    out += "url(";
    for (const char ch : url) {
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c == 0x7F) hexEscape(out, c);
        else {
            if (ch == '"' || ch == '\'' || ch == '(' || ch == ')' || ch == '\\') out += '\\';
            out += ch;
        }
    }
    out += ')';
}

void serializeNumber(std::string &out, double number, bool isInteger, bool plusSign)
{
    if (plusSign && !std::signbit(number)) out += '+';
    char buffer[64];
    if (!std::isfinite(number)) number = 0;
    std::to_chars_result result;
    if (isInteger && std::fabs(number) < 9007199254740992.0)
        result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(number));
    else
        result = std::to_chars(buffer, buffer + sizeof buffer, number);
    std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    out.append(text);
    // A number keeps its type: 1.0 is written "1.0", not "1".
    if (!isInteger && text.find_first_of(".e") == std::string_view::npos) out += ".0";
}

void serializeUnit(std::string &out, std::string_view unit)
{
    // "e3" or "e-3" after a number would read back as its exponent.
    if (!unit.empty() && (unit[0] == 'e' || unit[0] == 'E') && unit.size() >= 2 &&
        ((unit[1] >= '0' && unit[1] <= '9') || unit[1] == '-' || unit[1] == '+')) {
        hexEscape(out, static_cast<unsigned char>(unit[0]));
        serializeNameBytes(out, unit.substr(1));
        return;
    }
    serializeIdentifier(out, unit);
}

// How a value begins and ends, for the table of pairs that need a comment
// between them.
enum class Edge { Ident, Function, Url, Minus, Number, Percentage, Dimension, Cdc, LeftParen, AtKeyword, Hash,
                  HashDelim, At, Dot, Plus, Slash, Star, Percent, Other };

Edge edgeOf(const ComponentValue &value, bool start)
{
    if (value.kind == ComponentValue::Kind::Function) return start ? Edge::Function : Edge::Other;
    if (value.kind == ComponentValue::Kind::Block)
        return start && value.token.type == TokenType::LeftParen ? Edge::LeftParen : Edge::Other;
    const Token &t = value.token;
    switch (t.type) {
    case TokenType::Ident: return Edge::Ident;
    case TokenType::Url: case TokenType::BadUrl: return Edge::Url;
    case TokenType::Number: return Edge::Number;
    case TokenType::Percentage: return Edge::Percentage;
    case TokenType::Dimension: return Edge::Dimension;
    case TokenType::Cdc: return Edge::Cdc;
    case TokenType::AtKeyword: return Edge::AtKeyword;
    case TokenType::Hash: return Edge::Hash;
    case TokenType::Delim:
        if (t.value() == "-") return Edge::Minus;
        if (t.value() == "#") return Edge::HashDelim;
        if (t.value() == "@") return Edge::At;
        if (t.value() == ".") return Edge::Dot;
        if (t.value() == "+") return Edge::Plus;
        if (t.value() == "/") return Edge::Slash;
        if (t.value() == "*") return Edge::Star;
        if (t.value() == "%") return Edge::Percent;
        return Edge::Other;
    default: return Edge::Other;
    }
}

bool needsComment(Edge a, Edge b)
{
    const bool identLike = b == Edge::Ident || b == Edge::Function || b == Edge::Url;
    const bool numeric = b == Edge::Number || b == Edge::Percentage || b == Edge::Dimension;
    switch (a) {
    case Edge::Ident: return identLike || numeric || b == Edge::Minus || b == Edge::Cdc || b == Edge::LeftParen;
    case Edge::AtKeyword: case Edge::Hash: case Edge::Dimension:
        return identLike || numeric || b == Edge::Minus || b == Edge::Cdc;
    case Edge::HashDelim: case Edge::Minus: return identLike || numeric || (a == Edge::HashDelim && b == Edge::Minus);
    case Edge::Number: return identLike || numeric || b == Edge::Percent;
    case Edge::At: return identLike || b == Edge::Minus;
    case Edge::Dot: case Edge::Plus: return numeric;
    case Edge::Slash: return b == Edge::Star;
    default: return false;
    }
}

void serializeList(std::string &out, const ComponentValues &values)
{
    const ComponentValue *previous = nullptr;
    for (const ComponentValue &value : values) {
        // A number written with its "+" cannot run into what stands before it.
        const bool signed_ = value.kind == ComponentValue::Kind::Token && value.token.plusSign;
        if (previous && !signed_ && needsComment(edgeOf(*previous, false), edgeOf(value, true))) out += "/**/";
        serialize(out, value);
        previous = &value;
    }
}

// About the size of the values' text: each value's own text and a byte or
// two of punctuation (a number's digits are not counted).
std::size_t textSizeOf(const ComponentValues &values)
{
    std::size_t size = 0;
    for (const ComponentValue &value : values) {
        size += value.token.text.size() + 2;
        if (!value.children.empty()) size += textSizeOf(value.children);
    }
    return size;
}

} // namespace

void serializeIdentifier(std::string &out, std::string_view name)
{
    if (name.empty()) return;
    if (name == "-") {
        out += "\\-";
        return;
    }
    std::size_t i = 0;
    if (name[0] == '-') {
        out += '-';
        i = 1;
    }
    const auto first = static_cast<unsigned char>(name[i]);
    if (first >= '0' && first <= '9') {
        hexEscape(out, first);
        ++i;
    }
    serializeNameBytes(out, name.substr(i));
}

void serialize(std::string &out, const ComponentValue &value)
{
    const Token &t = value.token;
    if (value.kind == ComponentValue::Kind::Function) {
        serializeIdentifier(out, t.value());
        out += '(';
        serializeList(out, value.children);
        out += ')';
        return;
    }
    if (value.kind == ComponentValue::Kind::Block) {
        const char open = t.type == TokenType::LeftCurly ? '{' : t.type == TokenType::LeftSquare ? '[' : '(';
        const char close = open == '{' ? '}' : open == '[' ? ']' : ')';
        out += open;
        serializeList(out, value.children);
        out += close;
        return;
    }
    switch (t.type) {
    case TokenType::Ident: serializeIdentifier(out, t.value()); break;
    case TokenType::Function: serializeIdentifier(out, t.value()); out += '('; break;
    case TokenType::AtKeyword: out += '@'; serializeIdentifier(out, t.value()); break;
    case TokenType::Hash:
        out += '#';
        if (t.hashIsId) serializeIdentifier(out, t.value());
        else serializeNameBytes(out, t.value());
        break;
    case TokenType::String: serializeString(out, t.value()); break;
    case TokenType::BadString: out += "\"\n"; break;
    case TokenType::Url: serializeUrl(out, t.value()); break;
    case TokenType::BadUrl: out += "url(()"; break;
    case TokenType::Delim:
        out += t.value();
        if (t.value() == "\\") out += '\n';
        break;
    case TokenType::Number: serializeNumber(out, t.number, t.isInteger, t.plusSign); break;
    case TokenType::Percentage: serializeNumber(out, t.number, t.isInteger, t.plusSign); out += '%'; break;
    case TokenType::Dimension: serializeNumber(out, t.number, t.isInteger, t.plusSign); serializeUnit(out, t.unit()); break;
    case TokenType::Whitespace: out += ' '; break;
    case TokenType::Cdo: out += "<!--"; break;
    case TokenType::Cdc: out += "-->"; break;
    case TokenType::Colon: out += ':'; break;
    case TokenType::Semicolon: out += ';'; break;
    case TokenType::Comma: out += ','; break;
    case TokenType::LeftSquare: out += '['; break;
    case TokenType::RightSquare: out += ']'; break;
    case TokenType::LeftParen: out += '('; break;
    case TokenType::RightParen: out += ')'; break;
    case TokenType::LeftCurly: out += '{'; break;
    case TokenType::RightCurly: out += '}'; break;
    case TokenType::EndOfFile: break;
    }
}

std::string serialize(const ComponentValues &values)
{
    std::string out;
    // Room for about the text, so that it is not grown step by step.
    out.reserve(textSizeOf(values));
    serializeList(out, values);
    return out;
}

} // namespace orvocss::lower
