// Rules and block contents of CSS Syntax Level 3 (with the block contents
// of CSS Nesting), read from tokens without building component values:
// the tokens of one top-level rule are held in a run, each opener knowing
// where its block ends, and each block is read level by level from there.
// Declarations keep only the place of their value in the text; preludes,
// which the caller reads at once, become component values. Every input
// gives a result; what error recovery skips is an Invalid item so that the
// caller can report it.
#include "css_syntax.h"
#include "css_tokenizer.h"
#include "declaration_syntax.h"

namespace orvocss::lower {

namespace {

// The index past the component that starts at token i.
std::size_t componentEnd(const TokenRun &run, std::size_t i)
{
    return isOpener(run.tokens[i].token.type) ? run.tokens[i].after : i + 1;
}

// The contents of the block or function that opens at token i.
std::size_t contentsEnd(const TokenRun &run, std::size_t i)
{
    const ReadToken &open = run.tokens[i];
    return open.closed ? open.after - 1 : open.after;
}

// The white space token folded into token i of the run (spaceBefore): it
// begins where the token before it ends.
ComponentValue &appendFoldedSpace(const TokenRun &run, std::size_t i, ComponentValues &out)
{
    ComponentValue &space = out.emplace_back();
    space.token.type = TokenType::Whitespace;
    space.token.offset = run.tokens[i - 1].end;
    return space;
}

// Values from tokens [begin, end) of the run, with the white space folded
// into the tokens between them; leading and trailing: also the white space
// folded into token begin (before the first value) and into token end
// (after the last), which lie inside the range for the contents of a
// block and a prelude's end, outside it where the range was trimmed of
// white space. An empty range holds its one folded space where both do.
void buildValues(const TokenRun &run, std::size_t begin, std::size_t end, ComponentValues &out, bool leading,
                 bool trailing)
{
    const auto foldedAt = [&](std::size_t i) { return i < run.tokens.size() && run.tokens[i].spaceBefore; };
    if (begin >= end) {
        if (leading && trailing && foldedAt(begin)) appendFoldedSpace(run, begin, out);
        return;
    }
    // Room for a value and a space per token, without counting them first:
    // more than the values where blocks hold tokens, but a prelude is held
    // only while its rule is read.
    out.reserve(2 * (end - begin) + 1);
    if (leading && foldedAt(begin)) appendFoldedSpace(run, begin, out);
    for (std::size_t i = begin; i < end;) {
        const ReadToken &read = run.tokens[i];
        if (i > begin && read.spaceBefore) appendFoldedSpace(run, i, out);
        // The token is copied as the value is made, not assigned after.
        ComponentValue &value = out.emplace_back(ComponentValue::Kind::Token, read.token);
        if (!isOpener(read.token.type)) {
            ++i;
            continue;
        }
        value.kind = read.token.type == TokenType::Function ? ComponentValue::Kind::Function : ComponentValue::Kind::Block;
        buildValues(run, i + 1, contentsEnd(run, i), value.children, true, true);
        i = read.after;
    }
    if (trailing && foldedAt(end)) appendFoldedSpace(run, end, out);
}

// Reads the sheet's tokens into a run, one top-level component at a time,
// dropping brackets past kMaxNesting as the component value parser does.
class RunReader {
public:
    explicit RunReader(std::string_view css) : tokenizer_(css) {}

    // Appends the next top-level component; false at the end. Each token
    // is read in its place at the end of the run, and taken back off where
    // it is dropped; white space that the run folds (see ReadToken) is
    // read into the same place, which then takes the next token. Inline
    // in the loops that call it, once per top-level component.
    [[gnu::always_inline]] bool next(TokenRun &run)
    {
        std::vector<ReadToken> &tokens = run.tokens;
        bool reuse = false; // the last place holds a folded space and no token yet
        for (;;) {
            ReadToken &read = reuse ? tokens.back() : tokens.emplace_back();
            reuse = false;
            tokenizer_.next(read.token);
            const TokenType type = read.token.type;
            if (type == TokenType::Whitespace) {
                if (!read.spaceBefore && tokens.size() >= 2 && tokens[tokens.size() - 2].end == read.token.offset) {
                    read.spaceBefore = true;
                    spaceEnd_ = tokenizer_.position();
                    reuse = true;
                    continue;
                }
            } else if (type == TokenType::EndOfFile) {
                if (read.spaceBefore) {
                    // White space at the end of the text is a token of its own.
                    read.token.type = TokenType::Whitespace;
                    read.token.offset = tokens[tokens.size() - 2].end;
                    read.spaceBefore = false;
                    read.end = spaceEnd_;
                    read.dropsBefore = drops_;
                    if (open_.empty()) return true;
                    continue;
                }
                tokens.pop_back();
                // Blocks the input ends inside are closed there.
                if (open_.empty()) return false;
                for (; !open_.empty(); open_.pop_back()) tokens[open_.back().at].after = tokens.size();
                return true;
            }
            if (!droppedClosers_.empty() && type == droppedClosers_.back()) {
                reuse = takeBack(tokens);
                droppedClosers_.pop_back();
                ++drops_;
                continue;
            }
            read.end = tokenizer_.position();
            read.dropsBefore = drops_;
            if (!open_.empty() && droppedClosers_.empty() && type == open_.back().closer) {
                ReadToken &open = tokens[open_.back().at];
                open.after = tokens.size();
                open.closed = true;
                open_.pop_back();
                if (open_.empty()) return true;
                continue;
            }
            if (isOpener(type)) {
                if (open_.size() >= kMaxNesting) {
                    reuse = takeBack(tokens);
                    droppedClosers_.push_back(closerOf(type));
                    ++drops_;
                    continue;
                }
                open_.push_back({tokens.size() - 1, closerOf(type)});
                continue;
            }
            if (open_.empty()) return true;
        }
    }

private:
    struct Open {
        std::size_t at;     // the opener's index in the run
        TokenType closer;   // the token that closes it
    };

    // Takes a dropped token back off the end of the run; true where its
    // place stays for the next token, as it holds a folded space.
    static bool takeBack(std::vector<ReadToken> &tokens)
    {
        if (!tokens.back().spaceBefore) {
            tokens.pop_back();
            return false;
        }
        tokens.back() = ReadToken{};
        tokens.back().spaceBefore = true;
        return true;
    }

    Tokenizer tokenizer_;
    std::vector<Open> open_;                // the open blocks, innermost last
    std::vector<TokenType> droppedClosers_; // of brackets dropped past kMaxNesting
    std::size_t drops_ = 0;
    std::size_t spaceEnd_ = 0; // past the last folded space
};

// One level of a block: the components of tokens [begin, end) of a run.
// A position is the index in the run of a component's first token, and
// next() steps over the component (a whole block or function at once).
class Level {
public:
    Level(const TokenRun &run, std::size_t begin, std::size_t end, std::size_t depth)
        : run_(run), begin_(begin), end_(end), depth_(depth)
    {
    }

    std::size_t begin() const { return begin_; }
    std::size_t end() const { return end_; }
    std::size_t next(std::size_t i) const { return componentEnd(run_, i); }
    const Token &token(std::size_t i) const { return run_.tokens[i].token; }
    bool isToken(std::size_t i, TokenType type) const { return token(i).type == type; }
    bool isCurlyBlock(std::size_t i) const { return token(i).type == TokenType::LeftCurly; }
    std::string_view value(std::size_t i) const { return token(i).value(); }
    bool isBlank(std::size_t i) const { return isToken(i, TokenType::Whitespace); }
    // The white space tokens folded into position i (0 or 1).
    std::size_t foldedBefore(std::size_t i) const { return run_.tokens[i].spaceBefore ? 1 : 0; }

    // Positions [first, last) as component values; leading and trailing as
    // buildValues has them.
    ComponentValues values(std::size_t first, std::size_t last, bool leading, bool trailing) const
    {
        ComponentValues out;
        buildValues(run_, first, last, out, leading, trailing);
        return out;
    }

    BlockTokens blockAt(std::size_t i) const { return BlockTokens{&run_, i + 1, contentsEnd(run_, i), depth_ + 1}; }

    // The value of a declaration: its place in the text, or, where brackets
    // past kMaxNesting were dropped inside it, the values.
    void setValue(Declaration &declaration, const DeclarationParts &parts) const
    {
        const std::size_t first = parts.valueBegin, last = parts.valueEnd;
        if (first >= last) {
            const std::size_t at = token(parts.name).offset;
            declaration.setSource(run_.css, at, at, depth_);
            return;
        }
        const ReadToken &begin = run_.tokens[first];
        const ReadToken &end = run_.tokens[last - 1];
        if (end.dropsBefore != begin.dropsBefore) {
            declaration.setValue(values(first, last, false, false));
            return;
        }
        // The value's tokens: those of the run and the spaces folded into them.
        std::size_t tokens = last - first;
        for (std::size_t i = first + 1; i < last; ++i) tokens += run_.tokens[i].spaceBefore;
        declaration.setSource(run_.css, begin.token.offset, end.end, depth_, parts.components, tokens);
    }

private:
    const TokenRun &run_;
    std::size_t begin_, end_, depth_;
};

BlockItem &invalidAt(std::vector<BlockItem> &items, std::size_t offset)
{
    BlockItem &item = items.emplace_back(BlockItem::Kind::Invalid);
    item.offset = offset;
    return item;
}

Rule &ruleItem(std::vector<BlockItem> &items, std::size_t offset)
{
    BlockItem &item = items.emplace_back(BlockItem::Kind::Rule);
    item.offset = offset;
    item.rule.offset = offset;
    return item.rule;
}

// At position i, an at-keyword: the at-rule up to its ";" (consumed) or its
// {} block, or the end, as the next item. i moves past it.
void consumeAtRule(const Level &level, std::size_t &i, std::vector<BlockItem> &items)
{
    Rule &rule = ruleItem(items, level.token(i).offset);
    rule.isAtRule = true;
    rule.name = std::string(level.token(i).text);
    i = level.next(i);
    const std::size_t start = i;
    for (; i < level.end(); i = level.next(i)) {
        if (level.isToken(i, TokenType::Semicolon)) {
            rule.prelude = level.values(start, i, true, true);
            i = level.next(i);
            return;
        }
        if (level.isCurlyBlock(i)) {
            rule.prelude = level.values(start, i, true, true);
            rule.hasBlock = true;
            rule.block = level.blockAt(i);
            i = level.next(i);
            return;
        }
    }
    rule.prelude = level.values(start, level.end(), true, true);
}

// Whether [first, last) begins "--name:" (a custom property where a rule
// would be expected).
bool startsCustomPropertyDeclaration(const Level &level, std::size_t first, std::size_t last)
{
    while (first < last && level.isBlank(first)) first = level.next(first);
    if (first >= last || !level.isToken(first, TokenType::Ident) || level.value(first).rfind("--", 0) != 0)
        return false;
    first = level.next(first);
    while (first < last && level.isBlank(first)) first = level.next(first);
    return first < last && level.isToken(first, TokenType::Colon);
}

// The qualified rule whose prelude is [start, blockAt) and whose block is at
// blockAt, as the next item; a prelude that reads as a custom property
// declaration ("--x:{...}") makes it invalid, as in a browser.
void qualifiedRule(const Level &level, std::size_t start, std::size_t blockAt, std::size_t offset,
                   std::vector<BlockItem> &items)
{
    if (startsCustomPropertyDeclaration(level, start, blockAt)) {
        invalidAt(items, offset);
        return;
    }
    Rule &rule = ruleItem(items, offset);
    rule.prelude = level.values(start, blockAt, false, true);
    rule.hasBlock = true;
    rule.block = level.blockAt(blockAt);
}

void appendRuleList(const Level &level, bool topLevel, std::vector<BlockItem> &items)
{
    std::size_t i = level.begin();
    while (i < level.end()) {
        if (level.isBlank(i) ||
            (topLevel && (level.isToken(i, TokenType::Cdo) || level.isToken(i, TokenType::Cdc)))) {
            i = level.next(i);
            continue;
        }
        if (level.isToken(i, TokenType::AtKeyword)) {
            consumeAtRule(level, i, items);
            continue;
        }
        // A qualified rule: everything up to its {} block (";" and stray
        // "}" included: the prelude is then no selector and the rule is
        // dropped later, as a browser drops it).
        const std::size_t start = i;
        const std::size_t offset = level.token(i).offset;
        while (i < level.end() && !level.isCurlyBlock(i)) i = level.next(i);
        if (i == level.end()) {
            invalidAt(items, offset);
            break;
        }
        qualifiedRule(level, start, i, offset, items);
        i = level.next(i);
    }
}

void blockContents(const Level &level, std::vector<BlockItem> &items)
{
    items.clear();
    // At most one item per ";" and per {} block, and one more: reserved so
    // that the items, which are large, are not moved as the list grows.
    std::size_t bound = 1;
    for (std::size_t i = level.begin(); i < level.end(); i = level.next(i))
        if (level.isToken(i, TokenType::Semicolon) || level.isCurlyBlock(i)) ++bound;
    items.reserve(bound);
    std::size_t i = level.begin();
    while (i < level.end()) {
        if (level.isBlank(i) || level.isToken(i, TokenType::Semicolon)) {
            i = level.next(i);
            continue;
        }
        if (level.isToken(i, TokenType::AtKeyword)) {
            consumeAtRule(level, i, items);
            continue;
        }
        DeclarationParts parts;
        if (findDeclaration(level, i, level.end(), true, parts)) {
            BlockItem &item = items.emplace_back(BlockItem::Kind::Declaration);
            Declaration &declaration = item.declaration;
            declaration.name = level.token(parts.name).text;
            declaration.offset = level.token(parts.name).offset;
            declaration.important = parts.important;
            level.setValue(declaration, parts);
            item.offset = declaration.offset;
            i = parts.end;
            continue;
        }
        // A nested style rule, which a ";" before its block ends as invalid.
        const std::size_t start = i;
        const std::size_t offset = level.token(i).offset;
        while (i < level.end() && !level.isCurlyBlock(i) && !level.isToken(i, TokenType::Semicolon)) i = level.next(i);
        if (i == level.end() || level.isToken(i, TokenType::Semicolon)) {
            invalidAt(items, offset);
            continue;
        }
        qualifiedRule(level, start, i, offset, items);
        i = level.next(i);
    }
}

std::unique_ptr<TokenRun> readWhole(std::string_view css)
{
    auto run = std::make_unique<TokenRun>();
    run->css = css;
    RunReader reader(css);
    while (reader.next(*run)) {
    }
    return run;
}

} // namespace

void parseStyleSheet(std::string_view css, const std::function<void(BlockItem &&)> &each)
{
    // One top-level rule at a time: a qualified rule ends with its {} block,
    // an at-rule with its block or its ";". The rule list algorithm gives the
    // same items for each piece as for the whole.
    TokenRun run;
    run.css = css;
    RunReader reader(css);
    std::size_t first = 0; // of the piece's first component
    bool empty = true;
    std::vector<BlockItem> items;
    auto flush = [&]() {
        appendRuleList(Level(run, 0, run.tokens.size(), 0), true, items);
        for (BlockItem &item : items) each(std::move(item));
        items.clear();
        run.tokens.clear();
        empty = true;
    };
    for (std::size_t start = 0; reader.next(run); start = run.tokens.size()) {
        const TokenType type = run.tokens[start].token.type;
        if (empty && (type == TokenType::Whitespace || type == TokenType::Cdo || type == TokenType::Cdc)) {
            run.tokens.resize(start);
            continue;
        }
        if (empty) first = start;
        empty = false;
        if (type == TokenType::LeftCurly ||
            (type == TokenType::Semicolon && run.tokens[first].token.type == TokenType::AtKeyword))
            flush();
    }
    if (!empty) flush();
}

void parseBlockContents(const BlockTokens &block, std::vector<BlockItem> &items)
{
    blockContents(Level(*block.run, block.begin, block.end, block.depth), items);
}

std::vector<BlockItem> parseBlockContents(const BlockTokens &block)
{
    std::vector<BlockItem> items;
    parseBlockContents(block, items);
    return items;
}

ComponentValues componentValues(const BlockTokens &block)
{
    ComponentValues out;
    if (block.run) buildValues(*block.run, block.begin, block.end, out, true, true);
    return out;
}

ParsedText parseRuleList(std::string_view css)
{
    ParsedText parsed{readWhole(css), {}};
    appendRuleList(Level(*parsed.run, 0, parsed.run->tokens.size(), 0), false, parsed.items);
    return parsed;
}

ParsedText parseBlockContents(std::string_view css)
{
    ParsedText parsed{readWhole(css), {}};
    blockContents(Level(*parsed.run, 0, parsed.run->tokens.size(), 0), parsed.items);
    return parsed;
}

} // namespace orvocss::lower
