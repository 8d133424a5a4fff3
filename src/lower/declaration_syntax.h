// Where a declaration lies in one level of a block, shared by the block
// reader (levels of tokens) and "parse a declaration" (component values).
#pragma once

#include "ascii_text.h"
#include "css_syntax.h"

#include <cstddef>

namespace orvocss::lower {

// Positions in a level: the name, and the value [valueBegin, valueEnd)
// without the white space around it and without "!important".
struct DeclarationParts {
    std::size_t name = 0;
    std::size_t valueBegin = 0, valueEnd = 0;
    bool important = false;
};

// Whether the level's positions [first, last) hold "name: value". Level
// gives, per position: isToken(i, type) (a preserved token of that type),
// isCurlyBlock(i) and value(i) (a token's value). Nested, inside a block's
// contents, a value with a {} block and anything else besides is a nested
// rule ("a:hover { ... }").
template <class Level>
bool findDeclaration(const Level &level, std::size_t first, std::size_t last, bool nested, DeclarationParts &out)
{
    auto blank = [&](std::size_t i) { return level.isToken(i, TokenType::Whitespace); };
    if (first >= last || !level.isToken(first, TokenType::Ident)) return false;
    std::size_t colon = first + 1;
    while (colon < last && blank(colon)) ++colon;
    if (colon >= last || !level.isToken(colon, TokenType::Colon)) return false;
    bool block = false, other = false;
    for (std::size_t k = colon + 1; k < last; ++k) {
        if (level.isCurlyBlock(k)) block = true;
        else if (!blank(k)) other = true;
    }
    if (nested && block && other) return false;
    out.name = first;
    std::size_t begin = colon + 1, end = last;
    auto trim = [&]() {
        while (begin < end && blank(begin)) ++begin;
        while (end > begin && blank(end - 1)) --end;
    };
    trim();
    out.important = false;
    if (end > begin && level.isToken(end - 1, TokenType::Ident) && equalsLower(level.value(end - 1), "important")) {
        std::size_t bang = end - 1;
        while (bang > begin && blank(bang - 1)) --bang;
        if (bang > begin && level.isToken(bang - 1, TokenType::Delim) && level.value(bang - 1) == "!") {
            end = bang - 1;
            trim();
            out.important = true;
        }
    }
    out.valueBegin = begin;
    out.valueEnd = end;
    return true;
}

} // namespace orvocss::lower
