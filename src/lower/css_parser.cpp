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

    // expected: how many top-level values there are, and how many tokens,
    // where it is known, so that the values and the contents of blocks as
    // they are read take one allocation each.
    ComponentValues build(std::size_t expected = 0, std::size_t tokens = 0)
    {
        ComponentValues top;
        top.reserve(expected);
        // The last token ends at end_: no token past it is read (and makes
        // room for itself).
        while (tokenizer_.position() < end_) {
            // Each token is read in its place, and taken back off where it
            // is no value of its own.
            ComponentValues &into = open_.empty() ? top : children_;
            ComponentValue &value = into.emplace_back();
            tokenizer_.next(value.token);
            const TokenType type = value.token.type;
            if (type == TokenType::EndOfFile || value.token.offset >= end_) {
                into.pop_back();
                break;
            }
            if (!droppedClosers_.empty() && type == droppedClosers_.back()) {
                into.pop_back();
                droppedClosers_.pop_back();
                continue;
            }
            if (!open_.empty() && droppedClosers_.empty() && type == open_.back().closer) {
                into.pop_back();
                close(top);
                continue;
            }
            if (isOpener(type)) {
                if (depth_ + open_.size() >= kMaxNesting) {
                    into.pop_back();
                    droppedClosers_.push_back(closerOf(type));
                    continue;
                }
                if (open_.empty() && children_.capacity() == 0) children_.reserve(tokens > expected ? tokens - expected : 0);
                value.kind = type == TokenType::Function ? ComponentValue::Kind::Function : ComponentValue::Kind::Block;
                open_.push_back({into.size() - 1, children_.size(), closerOf(type)});
            }
        }
        // Blocks the input ends inside are closed there.
        while (!open_.empty()) close(top);
        return top;
    }

private:
    struct Open {
        std::size_t at;         // of the opening value: in top when outermost, else in children_
        std::size_t firstChild; // in children_
        TokenType closer;
    };

    // Closes the innermost open block: its contents, the values of
    // children_ from its first child on, become its children.
    void close(ComponentValues &top)
    {
        const Open block = open_.back();
        open_.pop_back();
        ComponentValue &opener = open_.empty() ? top[block.at] : children_[block.at];
        const auto first = children_.begin() + static_cast<std::ptrdiff_t>(block.firstChild);
        opener.children.assign(std::make_move_iterator(first), std::make_move_iterator(children_.end()));
        children_.erase(first, children_.end());
    }

    Tokenizer tokenizer_;
    std::size_t end_ = 0;
    std::size_t depth_ = 0;
    std::vector<Open> open_;                // innermost last
    ComponentValues children_;              // of the open blocks, in order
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
};

} // namespace

ComponentValues parseComponentValues(std::string_view css) { return TreeBuilder(css).build(); }

const ComponentValues &Declaration::value() const
{
    if (!parsed_ && fromText_) value_ = TreeBuilder(css_, begin_, end_, depth_).build(components_, tokens_);
    parsed_ = true;
    return value_;
}

void Declaration::release() const
{
    if (!fromText_) return;
    parsed_ = false;
    ComponentValues().swap(value_);
}

void Declaration::setSource(std::string_view css, std::size_t begin, std::size_t end, std::size_t depth,
                            std::size_t components, std::size_t tokens)
{
    css_ = css;
    begin_ = begin;
    end_ = end;
    depth_ = static_cast<std::uint16_t>(std::min(depth, kMaxNesting));
    components_ = static_cast<std::uint32_t>(std::min<std::size_t>(components, UINT32_MAX));
    tokens_ = static_cast<std::uint32_t>(std::min<std::size_t>(tokens, UINT32_MAX));
    fromText_ = true;
    parsed_ = false;
    value_.clear();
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
