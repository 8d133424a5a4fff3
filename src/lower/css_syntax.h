// Tokens and component values of CSS Syntax Level 3, as the lowering step
// reads today's style sheets. The tokenizer and parser follow the standard's
// algorithms, so every input gives a result (browser error recovery).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orvocss::lower {

enum class TokenType : std::uint8_t {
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

// The members are ordered so that the small ones share one word: a sheet
// is held as many of these, and they are moved as it is parsed.
struct Token {
    std::string value;      // see TokenType
    std::string unit;       // Dimension
    double number = 0;      // Number, Percentage, Dimension
    std::size_t offset = 0; // byte offset in the source, for reports
    TokenType type = TokenType::EndOfFile;
    bool isInteger = false; // the number's type flag
    bool hashIsId = false;  // Hash
    bool plusSign = false;  // Number, Percentage, Dimension written with a "+"
};

// A component value: a preserved token, a function with its arguments, or a
// simple block ([...], (...) or {...}) with its contents.
struct ComponentValue {
    enum class Kind : std::uint8_t { Token, Function, Block };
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

// Nesting deeper than this many blocks and functions is flattened: the
// deeper brackets are dropped and their contents kept in the enclosing
// block, so that no input can exhaust the stack of the recursive passes.
inline constexpr std::size_t kMaxNesting = 256;

// A declaration: "name: value [!important]". The value has neither the
// white space after the colon nor the "!important" and the white space
// before it.
struct Declaration {
    std::string name;
    ComponentValues value;
    bool important = false;
    std::size_t offset = 0; // of the name
};

// A qualified rule (a style rule: prelude, then its {} block) or an
// at-rule (name, prelude, and a block or none). The block's contents stay
// component values until the caller knows how to read them.
struct Rule {
    bool isAtRule = false;
    std::string name; // at-rule: the name without "@"
    ComponentValues prelude;
    bool hasBlock = false;
    ComponentValues block; // the contents of the {} block
    std::size_t offset = 0;
};

// One item of a rule list or of a block's contents, in source order; Invalid
// marks what the parser's error recovery skipped.
struct BlockItem {
    enum class Kind { Declaration, Rule, Invalid };
    Kind kind = Kind::Invalid;
    Declaration declaration; // Declaration
    Rule rule;               // Rule
    std::size_t offset = 0;
};

// "Parse a stylesheet": the top-level rules (HTML comment markers skipped).
std::vector<BlockItem> parseStyleSheet(std::string_view css);
// The same, handing each top-level item over as soon as it is complete, so
// that a caller need not hold the whole sheet's values at once.
void parseStyleSheet(std::string_view css, const std::function<void(BlockItem &&)> &each);

// "Parse a list of rules" from component values; topLevel skips <!-- and -->.
std::vector<BlockItem> parseRuleList(ComponentValues values, bool topLevel);

// "Parse a block's contents" as CSS Nesting has it: declarations, at-rules
// and nested style rules, in order.
std::vector<BlockItem> parseBlockContents(ComponentValues values);

// "Parse a declaration": the whole input is one declaration, or nothing.
bool parseDeclaration(ComponentValues values, Declaration &out);

// The 1-based line of a byte offset (CR LF, CR, LF and FF end lines).
std::size_t lineAt(std::string_view css, std::size_t offset);

// Serializes one identifier (or a unit, name or at-keyword name) with the
// escapes that make it read back as the same identifier.
void serializeIdentifier(std::string &out, std::string_view name);
void serialize(std::string &out, const ComponentValue &value);

} // namespace orvocss::lower
