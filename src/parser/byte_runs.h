#pragma once
// The bytes that make a declaration's name and value, and the search for the
// end of a run of them: the declaration parser cuts most names and values as
// one such run, sixteen bytes at a time where SSE2 is there.
#include <cstddef>
#include <string_view>

#include "parser/text_classes.h"

namespace orvo {

// Bytes a property name keeps; all others are dropped from names.
constexpr bool keptInName(char c) { return isAsciiAlnum(c) || c == '-' || c == '*'; }

// Bytes a value keeps as they are (blanks become one space each); all
// others ("!", "+", "*", "_", ":", "@", braces ...) are dropped. Bytes above
// 127 are letters of the ANSI code page and stay, so that a face name such as
// "Cr\xe8me" keeps its accented letters as a style name does.
constexpr bool keptInValue(char c) {
    if (static_cast<unsigned char>(c) > 127)
        return true;
    switch (c) {
    case '#': case '.': case '-': case '(': case ')': case ',':
    case '"': case '\'': case '%': case '/':
        return true;
    default:
        return isAsciiAlnum(c);
    }
}

// The first position from `from` on whose byte is not keptInName (or
// text.size()).
std::size_t nameRunEnd(std::string_view text, std::size_t from);
// The same for bytes that are keptInValue or the space.
std::size_t valueRunEnd(std::string_view text, std::size_t from);
// The same for blanks (isBlankByte): the scanner passes the line breaks and
// indents between rules with it.
std::size_t blankRunEnd(std::string_view text, std::size_t from);

} // namespace orvo
