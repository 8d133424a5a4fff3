#pragma once
// The bytes that make a declaration's name and value, and the search for the
// end of a run of them: the declaration parser cuts most names and values as
// one such run (model/byte_search.h). The name and value searches are
// inline in the cutting loop: as calls, each loaded all its constants on
// entry, although most runs end within the first look.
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

// The classes above as byte ranges, for the searches of model/byte_search.h
// (checked against them in byte_runs.cpp).
namespace byte_runs {
using byte_search::ByteRange;
inline constexpr ByteRange lower{'a', 'z'}, upper{'A', 'Z'}, digits{'0', '9'}, minus{'-', '-'}, star{'*', '*'};
// ", - . / and the digits; apostrophe and both parentheses; space; quotation
// mark and "#"; "%"; the bytes above 127; tab to carriage return.
inline constexpr ByteRange commaToNine{',', '9'}, apostropheToParen{'\'', ')'}, space{' ', ' '}, quoteHash{'"', '#'},
                           percent{'%', '%'}, above127{0x80, 0xFF}, tabToReturn{'\t', '\r'};
} // namespace byte_runs

// The first position from `from` on whose byte is not keptInName (or
// text.size()).
[[gnu::always_inline]] inline std::size_t nameRunEnd(std::string_view text, std::size_t from) {
    using namespace byte_runs;
    return byte_search::firstWhere<false, lower, upper, digits, minus, star>(text, from);
}
// The same for bytes that are keptInValue or the space.
[[gnu::always_inline]] inline std::size_t valueRunEnd(std::string_view text, std::size_t from) {
    using namespace byte_runs;
    return byte_search::firstWhere<false, lower, upper, commaToNine, apostropheToParen, space, quoteHash, percent>(
        text, from);
}
// The same for bytes that are keptInFaceValue or the space.
[[gnu::always_inline]] inline std::size_t faceValueRunEnd(std::string_view text, std::size_t from) {
    using namespace byte_runs;
    return byte_search::firstWhere<false, lower, upper, commaToNine, apostropheToParen, space, quoteHash, percent,
                                   above127>(text, from);
}
// The same for blanks (isBlankByte): the scanner passes the line breaks and
// indents between rules with it.
std::size_t blankRunEnd(std::string_view text, std::size_t from);
// The first position from `from` on that holds `byte` (or text.size()).
[[gnu::always_inline]] inline std::size_t nextByteAt(std::string_view text, std::size_t from, char byte) {
    return byte_search::firstOf(text, from, byte);
}

} // namespace orvo
