// The parser of CSS Syntax Level 3 as far as component values go: values
// from tokens (a declaration's value, a prelude, an argument list), and
// "parse a declaration" over them. Rules and block contents are read from
// tokens by css_block_reader.cpp.
#include "css_syntax.h"
#include "css_tokenizer.h"
#include "declaration_syntax.h"

#include <algorithm>

namespace orvocss::lower {

namespace {

// Component values from the tokens of css [begin, end), as the top level
// of a block nested depth levels deep: past kMaxNesting in all, brackets
// are dropped as the block reader drops them.
class TreeBuilder {
public:
    TreeBuilder(std::string_view css, std::size_t begin, std::size_t end, std::size_t depth)
        : tokenizer_(css, begin), end_(end), depth_(depth)
    {
    }
    explicit TreeBuilder(std::string_view css) : tokenizer_(css), end_(css.size()) {}

    // Into values (empty). expected: how many top-level values there are,
    // and how many tokens, where it is known, so that the values take one
    // allocation.
    void build(ComponentValues &values, std::size_t expected = 0, std::size_t tokens = 0)
    {
        values.reserve(std::max(expected, tokens));
        readLevel(values, TokenType::EndOfFile, depth_);
    }

private:
    // Reads values onto the end of `values` up to `closer` (the closer of
    // the block being read, consumed; EndOfFile at the top) or to the end,
    // depth blocks deep; false at the end. A block's contents are read after
    // it in `values`, then moved into its children: values, which room is
    // made for as there are tokens, is the one buffer all levels are read
    // into. The recursion is as deep as the blocks are, at most kMaxNesting.
    bool readLevel(ComponentValues &values, TokenType closer, std::size_t depth)
    {
        // The last token ends at end_: no token past it is read (and makes
        // room for itself).
        while (tokenizer_.position() < end_) {
            // Each token is read in its place, and taken back off where it
            // is no value of its own.
            ComponentValue &value = values.emplace_back();
            tokenizer_.next(value.token);
            const TokenType type = value.token.type;
            if (type == TokenType::EndOfFile || value.token.offset >= end_) {
                values.pop_back();
                return false;
            }
            if (!droppedClosers_.empty() && type == droppedClosers_.back()) {
                values.pop_back();
                droppedClosers_.pop_back();
                continue;
            }
            if (droppedClosers_.empty() && type == closer) {
                values.pop_back();
                return true;
            }
            if (!isOpener(type)) continue;
            if (depth >= kMaxNesting) {
                values.pop_back();
                droppedClosers_.push_back(closerOf(type));
                continue;
            }
            value.kind = type == TokenType::Function ? ComponentValue::Kind::Function : ComponentValue::Kind::Block;
            const std::size_t at = values.size() - 1;
            // Blocks the input ends inside are closed there.
            const bool closed = readLevel(values, closerOf(type), depth + 1);
            const auto first = values.begin() + static_cast<std::ptrdiff_t>(at + 1);
            values[at].children.assign(std::make_move_iterator(first), std::make_move_iterator(values.end()));
            values.erase(first, values.end());
            if (!closed) return false;
        }
        return false;
    }

    Tokenizer tokenizer_;
    std::size_t end_ = 0;
    std::size_t depth_ = 0;
    std::vector<TokenType> droppedClosers_; // of brackets dropped past kMaxNesting
};

// Component values seen as one level, for findDeclaration.
struct ValueLevel {
    const ComponentValues &values;
    std::size_t next(std::size_t i) const { return i + 1; }
    bool isToken(std::size_t i, TokenType type) const
    {
        return values[i].kind == ComponentValue::Kind::Token && values[i].token.type == type;
    }
    bool isCurlyBlock(std::size_t i) const
    {
        return values[i].kind == ComponentValue::Kind::Block && values[i].token.type == TokenType::LeftCurly;
    }
    std::string_view value(std::size_t i) const { return values[i].token.value(); }
    std::size_t foldedBefore(std::size_t) const { return 0; }
};

} // namespace

ComponentValues parseComponentValues(std::string_view css)
{
    ComponentValues values;
    TreeBuilder(css).build(values);
    return values;
}

const ComponentValues &Declaration::value() const
{
    // Read in its place: value_ is empty until the first read and after
    // release().
    if (!parsed_ && fromText_) TreeBuilder(css_, begin_, end_, depth_).build(value_, components_, tokens_);
    parsed_ = true;
    return value_;
}

void Declaration::release() const
{
    if (!fromText_) return;
    parsed_ = false;
    ComponentValues().swap(value_);
}

void Declaration::setValue(ComponentValues value)
{
    fromText_ = false;
    parsed_ = true;
    value_ = std::move(value);
}

bool parseDeclaration(ComponentValues values, Declaration &out)
{
    std::size_t first = 0;
    while (first < values.size() && values[first].kind == ComponentValue::Kind::Token &&
           values[first].token.type == TokenType::Whitespace)
        ++first;
    DeclarationParts parts;
    if (!findDeclaration(ValueLevel{values}, first, values.size(), false, parts)) return false;
    out.name = values[parts.name].token.text;
    out.offset = values[parts.name].token.offset;
    out.important = parts.important;
    out.setValue(ComponentValues(std::make_move_iterator(values.begin() + static_cast<std::ptrdiff_t>(parts.valueBegin)),
                                 std::make_move_iterator(values.begin() + static_cast<std::ptrdiff_t>(parts.valueEnd))));
    return true;
}

std::size_t lineAt(std::string_view css, std::size_t offset)
{
    std::size_t line = 1;
    const std::size_t end = std::min(offset, css.size());
    for (std::size_t i = 0; i < end; ++i) {
        const char c = css[i];
        if (c == '\n' || c == '\f' || (c == '\r' && (i + 1 >= css.size() || css[i + 1] != '\n'))) ++line;
    }
    return line;
}

} // namespace orvocss::lower
