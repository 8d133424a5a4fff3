// Tokens and component values of CSS Syntax Level 3, as the lowering step
// reads today's style sheets. The tokenizer and parser follow the standard's
// algorithms, so every input gives a result (browser error recovery).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvocss::lower {

enum class TokenType {
    Ident,
    Function,   // value: the name, without "("
    AtKeyword,  // value: the name, without "@"
    Hash,       // value: the name, without "#"; hashIsId says whether it is a valid id
    String,     // value: the unescaped contents
    BadString,
    Url,        // value: the unescaped URL
    BadUrl,
    Delim,      // value: the one code point, UTF-8
    Number,
    Percentage,
    Dimension,  // unit: as written (compare without ASCII case)
    Whitespace,
    Cdo,
    Cdc,
    Colon,
    Semicolon,
    Comma,
    LeftSquare,
    RightSquare,
    LeftParen,
    RightParen,
    LeftCurly,
    RightCurly,
    EndOfFile,
};

struct Token {
    TokenType type = TokenType::EndOfFile;
    std::string value;      // see TokenType
    double number = 0;      // Number, Percentage, Dimension
    bool isInteger = false; // the number's type flag
    std::string unit;       // Dimension
    bool hashIsId = false;  // Hash
    std::size_t offset = 0; // byte offset in the source, for reports
};

// A component value: a preserved token, a function with its arguments, or a
// simple block ([...], (...) or {...}) with its contents.
struct ComponentValue {
    enum class Kind { Token, Function, Block };
    Kind kind = Kind::Token;
    Token token;                      // Token: the token; Function: the Function token;
                                      // Block: the opening token
    std::vector<ComponentValue> children; // Function: arguments; Block: contents
};

using ComponentValues = std::vector<ComponentValue>;

// Splits UTF-8 text into tokens (the input is preprocessed first: CR LF, CR
// and FF become LF, NUL and surrogates U+FFFD). Ends with one EndOfFile token.
std::vector<Token> tokenize(std::string_view css);

// Parses a list of component values (the "parse a list of component values"
// entry point): a declaration's value, a prelude, an argument list.
ComponentValues parseComponentValues(std::string_view css);

// Writes component values back as CSS text that tokenizes to the same values
// (comments are gone; white space is kept as one blank).
std::string serialize(const ComponentValues &values);

} // namespace orvocss::lower
