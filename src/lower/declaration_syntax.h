// Where a declaration lies in one level of a block, shared by the block
// reader (levels of tokens) and "parse a declaration" (component values).
#pragma once

#include "ascii_text.h"
#include "css_syntax.h"

#include <cstddef>

namespace orvocss::lower {

// Positions in a level: the name, and the value [valueBegin, valueEnd)
// without the white space around it and without "!important"; the number
// of the value's components; where the declaration ends.
struct DeclarationParts {
    std::size_t name = 0;
    std::size_t valueBegin = 0, valueEnd = 0;
    std::size_t components = 0;
    std::size_t end = 0;
    bool important = false;
};

// Whether the level's positions from first on hold "name: value", up to
// last or, nested (inside a block's contents), up to the first ";" (then
// out.end). Level gives, per position: next(i) (the position after it),
// isToken(i, type) (a preserved token of that type), isCurlyBlock(i) and
// value(i) (a token's value), foldedBefore(i) (the white space tokens that
// the level holds folded into position i, counted as components). Nested, a value with a {} block and anything
// else besides is a nested rule ("a:hover { ... }"). The value is passed
// once, front to back, keeping the last three components that are not
// white space: "!", "important" and what ends the value before them.
template <class Level>
bool findDeclaration(const Level &level, std::size_t first, std::size_t last, bool nested, DeclarationParts &out)
{
    auto blank = [&](std::size_t i) { return level.isToken(i, TokenType::Whitespace); };
    if (first >= last || !level.isToken(first, TokenType::Ident)) return false;
    std::size_t colon = level.next(first);
    while (colon < last && blank(colon)) colon = level.next(colon);
    if (colon >= last || !level.isToken(colon, TokenType::Colon)) return false;
    bool block = false, other = false;
    struct Seen {
        std::size_t at = 0, after = 0, count = 0; // position, the one after it, components up to it
    };
    Seen seen[3];       // the last three non-blank components, the latest first
    std::size_t nonBlank = 0, begin = 0, count = 0;
    std::size_t k = level.next(colon);
    for (; k < last; k = level.next(k)) {
        if (nested && level.isToken(k, TokenType::Semicolon)) break;
        if (level.isCurlyBlock(k)) block = true;
        else if (!blank(k)) other = true;
        if (nested && block && other) return false;
        if (nonBlank) count += 1 + level.foldedBefore(k);
        if (blank(k)) continue;
        if (!nonBlank++) {
            begin = k;
            count = 1;
        }
        seen[2] = seen[1];
        seen[1] = seen[0];
        seen[0] = {k, level.next(k), count};
    }
    out.name = first;
    out.end = k;
    out.important = false;
    if (!nonBlank) {
        out.valueBegin = out.valueEnd = k;
        out.components = 0;
        return true;
    }
    out.valueBegin = begin;
    out.valueEnd = seen[0].after;
    out.components = seen[0].count;
    if (nonBlank >= 2 && level.isToken(seen[0].at, TokenType::Ident) && equalsLower(level.value(seen[0].at), "important") &&
        level.isToken(seen[1].at, TokenType::Delim) && level.value(seen[1].at) == "!") {
        out.important = true;
        if (nonBlank >= 3) {
            out.valueEnd = seen[2].after;
            out.components = seen[2].count;
        } else {
            out.valueEnd = begin;
            out.components = 0;
        }
    }
    return true;
}

} // namespace orvocss::lower
