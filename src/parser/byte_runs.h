#pragma once
// The bytes that make a declaration's name and value, and the search for the
// end of a run of them: the declaration parser cuts most names and values as
// one such run, found by byte_search. The searches are inline in the cutting
// loop: as calls, each loaded all its mask constants on entry, although most
// runs end within the first look.
#include <cstddef>
#include <string_view>

#include "model/byte_search.h"
#include "parser/text_classes.h"

namespace orvo {

// Bytes a property name keeps; all others are dropped from names.
constexpr bool keptInName(char c) { return isAsciiAlnum(c) || c == '-' || c == '*'; }

// Bytes a value keeps as they are (blanks become one space each); all
// others ("!", "+", "*", "_", ":", "@", braces, bytes above 127 ...) are
// dropped.
constexpr bool keptInValue(char c) {
    switch (c) {
    case '#': case '.': case '-': case '(': case ')': case ',':
    case '"': case '\'': case '%': case '/':
        return true;
    default:
        return isAsciiAlnum(c);
    }
}

// The bytes a face name keeps (the value of "font-family" and of "font"):
// those of any value, and the bytes above 127, which are letters of the
// ANSI code page ("Cr\xe8me", and the double-byte names of Asian code pages).
constexpr bool keptInFaceValue(char c) { return keptInValue(c) || static_cast<unsigned char>(c) > 127; }

// The bytes of a run of a value: those it keeps, and the space.
constexpr bool inValueRun(char c) { return keptInValue(c) || c == ' '; }
constexpr bool inFaceValueRun(char c) { return keptInFaceValue(c) || c == ' '; }

// The first position from `from` on whose byte is not keptInName (or
// text.size()).
[[gnu::always_inline]] inline std::size_t nameRunEnd(std::string_view text, std::size_t from) {
    return byte_search::findNotInClass<keptInName>(text, from);
}
// The same for bytes that are keptInValue or the space.
[[gnu::always_inline]] inline std::size_t valueRunEnd(std::string_view text, std::size_t from) {
    return byte_search::findNotInClass<inValueRun>(text, from);
}
// The same for bytes that are keptInFaceValue or the space.
[[gnu::always_inline]] inline std::size_t faceValueRunEnd(std::string_view text, std::size_t from) {
    return byte_search::findNotInClass<inFaceValueRun>(text, from);
}
// The same for blanks (isBlankByte): the scanner passes the line breaks and
// indents between rules with it.
[[gnu::always_inline]] inline std::size_t blankRunEnd(std::string_view text, std::size_t from) {
    return byte_search::findNotInClass<isBlankByte>(text, from);
}

constexpr bool isSemicolon(char c) { return c == ';'; }

// The first position from `from` on that holds ";" (or text.size()): the
// end of a declaration.
[[gnu::always_inline]] inline std::size_t nextSemicolon(std::string_view text, std::size_t from) {
    return byte_search::findInClass<isSemicolon>(text, from);
}

} // namespace orvo
