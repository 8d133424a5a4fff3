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

    ComponentValues build()
    {
        ComponentValues top;
        ComponentValue value;
        while (next(value)) top.push_back(std::move(value));
        return top;
    }

private:
    struct Open {
        ComponentValue value;
        std::size_t firstChild = 0; // in children_
    };

    // The next top-level component value, built whole; false at the end.
    bool next(ComponentValue &out)
    {
        for (;;) {
            Token token = tokenizer_.next();
            if (token.type == TokenType::EndOfFile || token.offset >= end_) {
                // Blocks the input ends inside are closed there.
                while (!open_.empty())
                    if (close(out)) return true;
                return false;
            }
            if (!droppedClosers_.empty() && token.type == droppedClosers_.back()) {
                droppedClosers_.pop_back();
                continue;
            }
            if (!open_.empty() && droppedClosers_.empty() && token.type == closerOf(open_.back().value.token.type)) {
                if (close(out)) return true;
                continue;
            }
            if (isOpener(token.type)) {
                if (depth_ + open_.size() >= kMaxNesting) {
                    droppedClosers_.push_back(closerOf(token.type));
                    continue;
                }
                Open &block = open_.emplace_back();
                block.value.kind = token.type == TokenType::Function ? ComponentValue::Kind::Function
                                                                      : ComponentValue::Kind::Block;
                block.value.token = std::move(token);
                block.firstChild = children_.size();
                continue;
            }
            if (open_.empty()) {
                out.kind = ComponentValue::Kind::Token;
                out.token = std::move(token);
                out.children.clear();
                return true;
            }
            children_.emplace_back().token = std::move(token);
        }
    }

    // Closes the innermost open block; true when that completes a top-level
    // value (then in out).
    bool close(ComponentValue &out)
    {
        Open &block = open_.back();
        const auto first = children_.begin() + static_cast<std::ptrdiff_t>(block.firstChild);
        block.value.children.assign(std::make_move_iterator(first), std::make_move_iterator(children_.end()));
        children_.erase(first, children_.end());
        if (open_.size() == 1) {
            out = std::move(block.value);
            open_.pop_back();
            return true;
        }
        children_.push_back(std::move(block.value));
        open_.pop_back();
        return false;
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
    if (!parsed_ && fromText_) value_ = TreeBuilder(css_, begin_, end_, depth_).build();
    parsed_ = true;
    return value_;
}

void Declaration::release() const
{
    if (!fromText_) return;
    parsed_ = false;
    ComponentValues().swap(value_);
}

void Declaration::setSource(std::string_view css, std::size_t begin, std::size_t end, std::size_t depth)
{
    css_ = css;
    begin_ = begin;
    end_ = end;
    depth_ = depth;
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
