// Tokens and component values of CSS Syntax Level 3, as the lowering step
// reads today's style sheets. The tokenizer and parser follow the standard's
// algorithms, so every input gives a result (browser error recovery).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <new>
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

// A token's text: a view of the bytes of the text that was tokenized,
// which must outlive the token, where they are the text as they stand; a
// copy of its own where escapes or bytes that become U+FFFD change them.
// The copy is held apart, so that the view stays valid as the token moves.
class TokenText {
public:
    TokenText() = default;
    TokenText(const TokenText &other) : view_(other.view_)
    {
        if (other.copy_) copyFrom(other);
    }
    TokenText(TokenText &&) noexcept = default;
    TokenText &operator=(TokenText &&) noexcept = default;
    // Inline for the usual text, a view; a copy is made apart.
    TokenText &operator=(const TokenText &other)
    {
        if (other.copy_) {
            if (this != &other) copyFrom(other);
        } else {
            setView(other.view_);
        }
        return *this;
    }

    operator std::string_view() const { return view_; }
    std::string_view view() const { return view_; }
    bool empty() const { return view_.empty(); }
    std::size_t size() const { return view_.size(); }

    void setView(std::string_view bytes)
    {
        copy_.reset();
        view_ = bytes;
    }
    void setCopy(std::string text)
    {
        copy_ = std::make_unique<std::string>(std::move(text));
        view_ = *copy_;
    }
    void clear() { setView({}); }

private:
    [[gnu::noinline]] void copyFrom(const TokenText &other) { setCopy(*other.copy_); }

    std::string_view view_;
    std::unique_ptr<std::string> copy_;
};

// The members are ordered so that the small ones share one word: a sheet
// is held as many of these, and they are moved as it is parsed.
struct Token {
    // The token's text: the value (see TokenType), or a Dimension's unit.
    // No token has both, so one string holds either.
    std::string_view value() const { return type == TokenType::Dimension ? std::string_view() : text.view(); }
    std::string_view unit() const { return type == TokenType::Dimension ? text.view() : std::string_view(); }

    TokenText text;         // value() or unit()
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
    ComponentValue() = default;
    // Made with its token copied in (not made empty and then assigned).
    ComponentValue(Kind made, const Token &from) : kind(made), token(from) {}
    Kind kind = Kind::Token;
    Token token;                      // Token: the token; Function: the Function token;
                                      // Block: the opening token
    std::vector<ComponentValue> children; // Function: arguments; Block: contents
};

using ComponentValues = std::vector<ComponentValue>;

// Splits UTF-8 text into tokens, which refer to css (the input is
// preprocessed first: CR LF, CR and FF become LF, NUL and surrogates
// U+FFFD). Ends with one EndOfFile token.
std::vector<Token> tokenize(std::string_view css);

// Parses a list of component values (the "parse a list of component values"
// entry point): a declaration's value, a prelude, an argument list. The
// values' tokens refer to css, which must outlive them.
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
// before it. A declaration read from a sheet holds only the value's place
// in the text and reads it into component values when it is first asked
// for (most declarations are dropped by their name, and the definitions of
// custom properties are read only when a var() looks them up).
class Declaration {
public:
    TokenText name;
    bool important = false;
    std::size_t offset = 0; // of the name

    // The value, read from the text on first use and then kept.
    const ComponentValues &value() const;
    // Forgets a value that can be read again from the text.
    void release() const;
    // The value is the bytes [begin, end) of css, which must outlive the
    // declaration, tokenized as a block nested depth levels deep; it has
    // about `components` top-level values of `tokens` tokens in all (room
    // is made for that many).
    void setSource(std::string_view css, std::size_t begin, std::size_t end, std::size_t depth,
                   std::size_t components = 0, std::size_t tokens = 0)
    {
        // Inline: the block reader sets one for each declaration.
        css_ = css;
        begin_ = begin;
        end_ = end;
        depth_ = static_cast<std::uint16_t>(depth < kMaxNesting ? depth : kMaxNesting);
        components_ = static_cast<std::uint32_t>(components < UINT32_MAX ? components : UINT32_MAX);
        tokens_ = static_cast<std::uint32_t>(tokens < UINT32_MAX ? tokens : UINT32_MAX);
        fromText_ = true;
        parsed_ = false;
        value_.clear();
    }
    void setValue(ComponentValues value);

private:
    std::string_view css_;
    std::size_t begin_ = 0, end_ = 0;
    mutable ComponentValues value_;
    std::uint32_t components_ = 0, tokens_ = 0;
    std::uint16_t depth_ = 0; // at most kMaxNesting
    bool fromText_ = false;
    mutable bool parsed_ = false;
};

// The tokens of one top-level rule of a sheet (or of a text read as a
// list of rules or a block's contents), in order, with the brackets that
// are dropped past kMaxNesting left out. An opening token (a function or
// a bracket) knows where its block ends, so that a block's contents are
// read from here, level by level, without a tree of component values.
// White space, a third of a sheet's tokens, is mostly no token of the run:
// white space that begins where the token before it in the run ends is
// the flag spaceBefore of the token after it (the white space token is
// made again, at that place, where values are made from the run). Other
// white space (after a comment or a dropped bracket, or at the end of the
// text) is a token of its own.
struct ReadToken {
    Token token;
    std::size_t end = 0;         // byte offset past the token
    std::size_t after = 0;       // an opener: the index past its block (closer included)
    std::size_t dropsBefore = 0; // tokens dropped past kMaxNesting before this one
    bool closed = false;         // an opener: its block has its closing token
    bool spaceBefore = false;    // a white space token between this one and the one before
};

struct TokenRun {
    std::string_view css;
    std::vector<ReadToken> tokens;
};

// The contents of a {} block: tokens [begin, end) of a run, at a nesting
// depth (the number of blocks around them).
struct BlockTokens {
    const TokenRun *run = nullptr;
    std::size_t begin = 0, end = 0, depth = 0;
};

// A qualified rule (a style rule: prelude, then its {} block) or an
// at-rule (name, prelude, and a block or none). The block's contents stay
// tokens until the caller knows how to read them.
struct Rule {
    bool isAtRule = false;
    std::string name; // at-rule: the name without "@"
    ComponentValues prelude;
    bool hasBlock = false;
    BlockTokens block; // the contents of the {} block
    std::size_t offset = 0;
};

// One item of a rule list or of a block's contents, in source order; Invalid
// marks what the parser's error recovery skipped. An item holds its
// declaration or its rule, never both: the two share their place, so that
// an item, which the lists of blocks hold and the flattener moves, is
// about half as large. The kind is set as the item is made; only the
// member it names is there.
struct BlockItem {
    enum class Kind : std::uint8_t { Declaration, Rule, Invalid };

    explicit BlockItem(Kind made = Kind::Invalid) : kind(made) { construct(); }
    BlockItem(const BlockItem &other) : kind(other.kind), offset(other.offset) { construct(other); }
    BlockItem(BlockItem &&other) noexcept : kind(other.kind), offset(other.offset) { construct(std::move(other)); }
    BlockItem &operator=(const BlockItem &other)
    {
        if (this != &other) {
            destroy();
            kind = other.kind;
            offset = other.offset;
            construct(other);
        }
        return *this;
    }
    BlockItem &operator=(BlockItem &&other) noexcept
    {
        if (this != &other) {
            destroy();
            kind = other.kind;
            offset = other.offset;
            construct(std::move(other));
        }
        return *this;
    }
    ~BlockItem() { destroy(); }

    Kind kind;
    std::size_t offset = 0;
    union {
        Declaration declaration; // Declaration
        Rule rule;               // Rule
    };

private:
    // The member that kind names, made empty or from another item's.
    template <class... From> void construct(From &&...from)
    {
        if (kind == Kind::Declaration) new (&declaration) Declaration(std::forward<From>(from).declaration...);
        else if (kind == Kind::Rule) new (&rule) Rule(std::forward<From>(from).rule...);
    }
    void destroy()
    {
        if (kind == Kind::Declaration) declaration.~Declaration();
        else if (kind == Kind::Rule) rule.~Rule();
    }
};

// "Parse a stylesheet": the top-level rules (HTML comment markers skipped),
// each handed over as soon as it is complete, so that no more than one
// top-level rule's tokens are held at once. An item's block is valid
// during the call that hands it over; its declarations' values are read
// from css, which must outlive them.
void parseStyleSheet(std::string_view css, const std::function<void(BlockItem &&)> &each);

// "Parse a block's contents" as CSS Nesting has it: declarations, at-rules
// and nested style rules, in order. The items' blocks refer to the same run.
// The second form replaces what items held, keeping its room for reuse.
std::vector<BlockItem> parseBlockContents(const BlockTokens &block);
void parseBlockContents(const BlockTokens &block, std::vector<BlockItem> &items);

// A block's contents as component values.
ComponentValues componentValues(const BlockTokens &block);

// A whole text read as a list of rules (not at the top level of a sheet)
// or as a block's contents, with the run that the items' blocks refer to.
struct ParsedText {
    std::unique_ptr<TokenRun> run;
    std::vector<BlockItem> items;
};
ParsedText parseRuleList(std::string_view css);
ParsedText parseBlockContents(std::string_view css);

// "Parse a declaration": the whole input is one declaration, or nothing.
bool parseDeclaration(ComponentValues values, Declaration &out);

// The 1-based line of a byte offset (CR LF, CR, LF and FF end lines).
std::size_t lineAt(std::string_view css, std::size_t offset);

// Serializes one identifier (or a unit, name or at-keyword name) with the
// escapes that make it read back as the same identifier.
void serializeIdentifier(std::string &out, std::string_view name);
void serialize(std::string &out, const ComponentValue &value);

} // namespace orvocss::lower
