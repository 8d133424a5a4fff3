// The tokenizer behind tokenize() and the parser: one token at a time over
// the caller's text, which must outlive it.
#pragma once

#include "css_syntax.h"

#include <array>
#include <cstdint>

namespace orvocss::lower {

class TextBuilder;

namespace tokenizer_bytes {

// What the first byte of a token tells at once: the type of the token
// that each byte of punctuation is by itself ("(", ";", "{" ...);
// Whitespace for white space; Ident for a byte that starts a name by
// itself (a letter, "_", NUL or a byte past ASCII: an ident, a function or
// a url); EndOfFile for every other byte.
inline constexpr auto kFirstByte = [] {
    std::array<TokenType, 256> table{};
    table.fill(TokenType::EndOfFile);
    for (int c = 0; c < 256; ++c)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80 || c == 0)
            table[static_cast<std::size_t>(c)] = TokenType::Ident;
    for (const unsigned char c : {' ', '\t', '\n', '\r', '\f'}) table[c] = TokenType::Whitespace;
    table['('] = TokenType::LeftParen;
    table[')'] = TokenType::RightParen;
    table[','] = TokenType::Comma;
    table[':'] = TokenType::Colon;
    table[';'] = TokenType::Semicolon;
    table['['] = TokenType::LeftSquare;
    table[']'] = TokenType::RightSquare;
    table['{'] = TokenType::LeftCurly;
    table['}'] = TokenType::RightCurly;
    return table;
}();

// The bytes of white space: space, tab, LF, CR and FF.
inline constexpr auto kWhitespace = [] {
    std::array<bool, 256> table{};
    for (const unsigned char c : {' ', '\t', '\n', '\r', '\f'}) table[c] = true;
    return table;
}();

} // namespace tokenizer_bytes

class Tokenizer {
public:
    explicit Tokenizer(std::string_view css);
    // From byte start of css (a token's offset), for a part of the text
    // read again: the whole text stays visible to the look-ahead.
    Tokenizer(std::string_view css, std::size_t start) : text_(css), pos_(start) {}
    Token next(); // EndOfFile at the end, again on every further call
    // The same into a default-constructed token (one in its place in a list,
    // so that it is not moved there). Inline for the commonest tokens, half
    // of a sheet's: punctuation and white space; the others are read by
    // nextToken().
    void next(Token &token)
    {
        if (pos_ < text_.size()) {
            const TokenType type = tokenizer_bytes::kFirstByte[static_cast<unsigned char>(text_[pos_])];
            if (type == TokenType::Whitespace) {
                token.offset = pos_;
                do ++pos_;
                while (pos_ < text_.size() && tokenizer_bytes::kWhitespace[static_cast<unsigned char>(text_[pos_])]);
                token.type = TokenType::Whitespace;
                return;
            }
            // Idents and functions, the commonest of the others, are read
            // by a call of their own that keeps fewer registers.
            if (type == TokenType::Ident) return nextIdentLike(token);
            if (type != TokenType::EndOfFile) {
                token.offset = pos_++;
                token.type = type;
                return;
            }
        }
        nextToken(token);
    }
    std::size_t position() const { return pos_; } // past the last token

private:
    void nextToken(Token &token);
    [[gnu::noinline]] void nextIdentLike(Token &token);
    int peek(std::size_t ahead = 0) const; // the byte, or -1 past the end
    void skipNewline();
    bool validEscape(std::size_t ahead) const;
    bool startsIdent(std::size_t ahead) const;
    bool startsNumber(std::size_t ahead) const;
    void consumeEscape(TextBuilder &out);
    // A name: its plain run inline, and from the first escape or byte past
    // ASCII on (the name began at start) apart.
    [[gnu::always_inline]] inline void consumeName(TokenText &out);
    [[gnu::noinline]] void consumeNameFrom(std::size_t start, TokenText &out);
    void consumeName(TextBuilder &out);
    void consumeNumber(Token &token);
    [[gnu::always_inline]] inline void consumeNumeric(Token &token);
    [[gnu::always_inline]] inline void consumeIdentLike(Token &token);
    void consumeUrl(Token &token);
    void consumeBadUrlRemnants();
    void consumeString(Token &token, char ending);

    std::string_view text_;
    std::size_t pos_ = 0;
};

// The tokens that open a block or a function, and the token that closes one.
constexpr bool isOpener(TokenType type)
{
    return type == TokenType::LeftCurly || type == TokenType::LeftSquare || type == TokenType::LeftParen ||
           type == TokenType::Function;
}

constexpr TokenType closerOf(TokenType open)
{
    return open == TokenType::LeftCurly    ? TokenType::RightCurly
           : open == TokenType::LeftSquare ? TokenType::RightSquare
                                           : TokenType::RightParen; // ( and functions
}

// UTF-8 helpers shared with the serializer: a code point (U+FFFD for NUL,
// surrogates and values past U+10FFFF); the length of a well-formed sequence
// at pos (0 when malformed or NUL); bytes copied with NUL and malformed
// sequences replaced by U+FFFD.
void appendCodePoint(std::string &out, std::uint32_t cp);
std::size_t utf8SequenceLength(std::string_view s, std::size_t pos);
void appendSanitized(std::string &out, std::string_view bytes);

} // namespace orvocss::lower
