// The parser of CSS Syntax Level 3: component values from tokens, then
// rules and declarations from component values (with the block contents of
// CSS Nesting). Every input gives a result; what error recovery skips is
// kept as an Invalid item so that the caller can report it.
#include "css_syntax.h"
#include "css_tokenizer.h"

#include <algorithm>
#include <functional>

namespace orvocss::lower {

namespace {

TokenType closerOf(TokenType open)
{
    switch (open) {
    case TokenType::LeftCurly: return TokenType::RightCurly;
    case TokenType::LeftSquare: return TokenType::RightSquare;
    default: return TokenType::RightParen; // ( and functions
    }
}

bool isOpener(TokenType type)
{
    return type == TokenType::LeftCurly || type == TokenType::LeftSquare || type == TokenType::LeftParen ||
           type == TokenType::Function;
}

bool isToken(const ComponentValue &value, TokenType type)
{
    return value.kind == ComponentValue::Kind::Token && value.token.type == type;
}

bool isWhitespace(const ComponentValue &value) { return isToken(value, TokenType::Whitespace); }

bool isCurlyBlock(const ComponentValue &value)
{
    return value.kind == ComponentValue::Kind::Block && value.token.type == TokenType::LeftCurly;
}

bool equalsAsciiNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
               return lower(x) == lower(y);
           });
}

template <class It> ComponentValues moveRange(It first, It last)
{
    return ComponentValues(std::make_move_iterator(first), std::make_move_iterator(last));
}

BlockItem invalidAt(std::size_t offset)
{
    BlockItem item;
    item.kind = BlockItem::Kind::Invalid;
    item.offset = offset;
    return item;
}

BlockItem ruleItem(Rule rule)
{
    BlockItem item;
    item.kind = BlockItem::Kind::Rule;
    item.offset = rule.offset;
    item.rule = std::move(rule);
    return item;
}

// At values[i], an at-keyword: the at-rule up to its ";" (consumed) or its
// {} block, or the end. i moves past it.
Rule consumeAtRule(ComponentValues &values, std::size_t &i)
{
    Rule rule;
    rule.isAtRule = true;
    rule.name = std::move(values[i].token.text);
    rule.offset = values[i].token.offset;
    const std::size_t start = ++i;
    while (i < values.size()) {
        if (isToken(values[i], TokenType::Semicolon)) {
            rule.prelude = moveRange(values.begin() + start, values.begin() + i);
            ++i;
            return rule;
        }
        if (isCurlyBlock(values[i])) {
            rule.prelude = moveRange(values.begin() + start, values.begin() + i);
            rule.hasBlock = true;
            rule.block = std::move(values[i].children);
            ++i;
            return rule;
        }
        ++i;
    }
    rule.prelude = moveRange(values.begin() + start, values.end());
    return rule;
}

// Whether [first, last) begins "--name:" (a custom property where a rule
// would be expected).
bool startsCustomPropertyDeclaration(const ComponentValues &values, std::size_t first, std::size_t last)
{
    while (first < last && isWhitespace(values[first])) ++first;
    if (first >= last || !isToken(values[first], TokenType::Ident) || values[first].token.value().rfind("--", 0) != 0)
        return false;
    ++first;
    while (first < last && isWhitespace(values[first])) ++first;
    return first < last && isToken(values[first], TokenType::Colon);
}

// The qualified rule whose prelude is values[start, blockAt) and whose block
// is values[blockAt]; a prelude that reads as a custom property declaration
// ("--x:{...}") makes it invalid, as in a browser.
BlockItem qualifiedRule(ComponentValues &values, std::size_t start, std::size_t blockAt, std::size_t offset)
{
    if (startsCustomPropertyDeclaration(values, start, blockAt))
        return invalidAt(offset);
    Rule rule;
    rule.offset = offset;
    rule.prelude = moveRange(values.begin() + start, values.begin() + blockAt);
    rule.hasBlock = true;
    rule.block = std::move(values[blockAt].children);
    return ruleItem(std::move(rule));
}

// The declaration in [first, last), or false (and nothing moved) when the
// range is no declaration. Nested, inside a block's contents, a value with a
// {} block and anything else besides is a nested rule ("a:hover { ... }").
bool consumeDeclaration(ComponentValues &values, std::size_t first, std::size_t last, Declaration &out,
                        bool nested)
{
    if (first >= last || !isToken(values[first], TokenType::Ident)) return false;
    std::size_t colon = first + 1;
    while (colon < last && isWhitespace(values[colon])) ++colon;
    if (colon >= last || !isToken(values[colon], TokenType::Colon)) return false;
    bool block = false, other = false;
    for (std::size_t k = colon + 1; k < last; ++k) {
        if (isCurlyBlock(values[k])) block = true;
        else if (!isWhitespace(values[k])) other = true;
    }
    if (nested && block && other) return false;
    out.name = std::move(values[first].token.text);
    out.offset = values[first].token.offset;
    // The value without the white space around it and without
    // "!important" at the end (white space allowed around the "!"), found
    // in place so that only what stays is moved.
    std::size_t begin = colon + 1, end = last;
    auto trim = [&]() {
        while (begin < end && isWhitespace(values[begin])) ++begin;
        while (end > begin && isWhitespace(values[end - 1])) --end;
    };
    trim();
    out.important = false;
    if (end > begin && isToken(values[end - 1], TokenType::Ident) &&
        equalsAsciiNoCase(values[end - 1].token.value(), "important")) {
        std::size_t bang = end - 1;
        while (bang > begin && isWhitespace(values[bang - 1])) --bang;
        if (bang > begin && isToken(values[bang - 1], TokenType::Delim) && values[bang - 1].token.value() == "!") {
            end = bang - 1;
            trim();
            out.important = true;
        }
    }
    out.value = moveRange(values.begin() + static_cast<std::ptrdiff_t>(begin),
                          values.begin() + static_cast<std::ptrdiff_t>(end));
    return true;
}

class TreeBuilder {
public:
    explicit TreeBuilder(std::string_view css) : tokenizer_(css) {}

    // The next top-level component value, built whole; false at the end.
    bool next(ComponentValue &out)
    {
        for (;;) {
            Token token = tokenizer_.next();
            if (token.type == TokenType::EndOfFile) {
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
                if (open_.size() >= kMaxNesting) {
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
    std::vector<Open> open_;                // innermost last
    ComponentValues children_;              // of the open blocks, in order
    std::vector<TokenType> droppedClosers_; // of brackets dropped past kMaxNesting
};

} // namespace

ComponentValues parseComponentValues(std::string_view css) { return TreeBuilder(css).build(); }

namespace {

// The rule list of values, appended to items; the values are moved from
// but keep their storage, so that a caller can reuse both vectors.
void appendRuleList(ComponentValues &values, bool topLevel, std::vector<BlockItem> &items)
{
    std::size_t i = 0;
    while (i < values.size()) {
        const ComponentValue &value = values[i];
        if (isWhitespace(value) || (topLevel && (isToken(value, TokenType::Cdo) || isToken(value, TokenType::Cdc)))) {
            ++i;
            continue;
        }
        if (isToken(value, TokenType::AtKeyword)) {
            items.push_back(ruleItem(consumeAtRule(values, i)));
            continue;
        }
        // A qualified rule: everything up to its {} block (";" and stray
        // "}" included: the prelude is then no selector and the rule is
        // dropped later, as a browser drops it).
        const std::size_t start = i;
        const std::size_t offset = value.token.offset;
        while (i < values.size() && !isCurlyBlock(values[i])) ++i;
        if (i == values.size()) {
            items.push_back(invalidAt(offset));
            break;
        }
        items.push_back(qualifiedRule(values, start, i, offset));
        ++i;
    }
}

} // namespace

std::vector<BlockItem> parseRuleList(ComponentValues values, bool topLevel)
{
    std::vector<BlockItem> items;
    appendRuleList(values, topLevel, items);
    return items;
}

void parseStyleSheet(std::string_view css, const std::function<void(BlockItem &&)> &each)
{
    // One top-level rule at a time: a qualified rule ends with its {} block,
    // an at-rule with its block or its ";". The rule list algorithm gives the
    // same items for each piece as for the whole.
    TreeBuilder builder(css);
    ComponentValues pending;
    std::vector<BlockItem> items;
    auto flush = [&]() {
        appendRuleList(pending, true, items);
        for (BlockItem &item : items) each(std::move(item));
        items.clear();
        pending.clear();
    };
    ComponentValue value;
    while (builder.next(value)) {
        if (pending.empty() && (isWhitespace(value) || isToken(value, TokenType::Cdo) || isToken(value, TokenType::Cdc)))
            continue;
        pending.push_back(std::move(value));
        const ComponentValue &last = pending.back();
        if (isCurlyBlock(last) || (isToken(last, TokenType::Semicolon) && isToken(pending.front(), TokenType::AtKeyword)))
            flush();
    }
    if (!pending.empty()) flush();
}

std::vector<BlockItem> parseStyleSheet(std::string_view css)
{
    std::vector<BlockItem> items;
    parseStyleSheet(css, [&](BlockItem &&item) { items.push_back(std::move(item)); });
    return items;
}

// At most one item per ";" and per {} block, and one more: reserved so that
// the items, which are large, are not moved as the list grows.
std::size_t itemBound(const ComponentValues &values)
{
    std::size_t bound = 1;
    for (const auto &v : values)
        if (isToken(v, TokenType::Semicolon) || isCurlyBlock(v)) ++bound;
    return bound;
}

std::vector<BlockItem> parseBlockContents(ComponentValues values)
{
    std::vector<BlockItem> items;
    items.reserve(itemBound(values));
    std::size_t i = 0, nextSemicolon = 0;
    bool semicolonKnown = false;
    while (i < values.size()) {
        const ComponentValue &value = values[i];
        if (isWhitespace(value) || isToken(value, TokenType::Semicolon)) {
            ++i;
            continue;
        }
        if (isToken(value, TokenType::AtKeyword)) {
            items.push_back(ruleItem(consumeAtRule(values, i)));
            continue;
        }
        // The next ";" is found once and kept until it is passed, so that a
        // long run of nested rules is not searched again for each of them.
        if (!semicolonKnown || nextSemicolon < i) {
            semicolonKnown = true;
            nextSemicolon = i;
            while (nextSemicolon < values.size() && !isToken(values[nextSemicolon], TokenType::Semicolon))
                ++nextSemicolon;
        }
        const std::size_t end = nextSemicolon;
        BlockItem item;
        if (consumeDeclaration(values, i, end, item.declaration, true)) {
            item.kind = BlockItem::Kind::Declaration;
            item.offset = item.declaration.offset;
            items.push_back(std::move(item));
            i = end;
            continue;
        }
        // A nested style rule, which a ";" before its block ends as invalid.
        const std::size_t start = i;
        const std::size_t offset = value.token.offset;
        while (i < values.size() && !isCurlyBlock(values[i]) && !isToken(values[i], TokenType::Semicolon)) ++i;
        if (i == values.size() || isToken(values[i], TokenType::Semicolon)) {
            items.push_back(invalidAt(offset));
            continue;
        }
        items.push_back(qualifiedRule(values, start, i, offset));
        ++i;
    }
    return items;
}

bool parseDeclaration(ComponentValues values, Declaration &out)
{
    std::size_t first = 0;
    while (first < values.size() && isWhitespace(values[first])) ++first;
    return consumeDeclaration(values, first, values.size(), out, false);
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
