#include "parser/value_tests.h"

#include <algorithm>
#include <array>

#include "model/property_rows.h"
#include "parser/text_classes.h"
#include "tables/colours.h"

namespace orvo {

namespace {

// The byte tests as lambdas, so that the algorithms inline them (a function
// pointer is called for every byte).
constexpr auto hexDigit = [](char c) { return isHexDigitByte(c); };
constexpr auto digit = [](char c) { return isDigitByte(c); };

// The bytes of a length's number after its sign: digits and ".".
constexpr auto numberBytes = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[c] = isDigitByte(static_cast<char>(c)) || c == '.';
    return table;
}();

// "%", or the two bytes of cm em in mm pt px pc.
bool isLengthUnit(char a, char b) {
    switch (a) {
    case 'c': return b == 'm';                         // cm
    case 'e': return b == 'm';                         // em ("ex" is no unit here)
    case 'i': return b == 'n';                         // in
    case 'm': return b == 'm';                         // mm
    case 'p': return b == 't' || b == 'x' || b == 'c'; // pt px pc
    default: return false;
    }
}

// The length test, on the text itself or (anyCase) as if on its lowered
// copy: only the unit's letters can differ.
bool lengthTest(std::string_view text, bool anyCase) {
    if (text.empty())
        return false;
    const char first = text[0];
    if (!isDigitByte(first) && first != '-' && first != '.')
        return false;
    std::size_t i = first == '-' ? 1 : 0;
    while (i < text.size() && numberBytes[static_cast<unsigned char>(text[i])])
        ++i;
    if (i == text.size())
        return isBareZero(text); // a bare number: only zero needs no unit
    if (text[i] == '%')
        return true;
    if (i + 1 >= text.size())
        return false;
    const char a = text[i];
    const char b = text[i + 1];
    return anyCase ? isLengthUnit(lowerAsciiByte(a), lowerAsciiByte(b)) : isLengthUnit(a, b);
}

// The value as one keyword, whatever the case of its letters.
ValueId keywordOf(std::string_view value) { return valueIdOfAnyCase(value); }

// isColorValue on a lowered copy of the text; only a text short enough to be
// a name is lowered, on the stack.
bool isColourAnyCase(std::string_view text) {
    while (!text.empty() && isBlankByte(text.back()))
        text.remove_suffix(1);
    if (text.size() < 3)
        return false;
    if (lowerAsciiByte(text[0]) == 'r' && lowerAsciiByte(text[1]) == 'g' && lowerAsciiByte(text[2]) == 'b')
        return true;
    if (text[0] == '#' && (text.size() == 4 || text.size() == 7) &&
        std::all_of(text.begin() + 1, text.end(), hexDigit))
        return true;
    // Most values tested for a colour (a "var(...)", a "hsl(...)") are
    // longer than any name.
    if (text.size() > longestColourName)
        return false;
    char lowered[longestColourName];
    lowerAsciiInto(text, lowered);
    return findNamedColour({lowered, text.size()}) != nullptr;
}

} // namespace

bool isValidValue(PropertyId id, std::string_view value) {
    // Every test works as if on a lowered copy of the value; each one
    // lowers only what it looks at. The keyword lookup, the dearest, comes
    // last.
    const ValueTest &test = propertyRow(id).test;
    const unsigned kinds = test.kinds;
    if (kinds & TakesAnything)
        return true;
    if ((kinds & TakesText) && !value.empty())
        return true;
    if ((kinds & TakesLength) && lengthTest(value, true))
        return true;
    if ((kinds & TakesDigits) && isDigitString(value))
        return true;
    if ((kinds & TakesColour) && isColourAnyCase(value))
        return true;
    return (kinds & TakesKeyword) && test.keywords.contains(keywordOf(value));
}

bool isLengthValue(std::string_view text) { return lengthTest(text, false); }

bool isDigitString(std::string_view text) {
    return std::all_of(text.begin(), text.end(), digit);
}

bool isColorValue(char *text, std::size_t &length) {
    while (length > 0 && isBlankByte(text[length - 1]))
        --length;
    if (length < 3)
        return false;
    const std::string_view view(text, length);
    if (view.starts_with("rgb"))
        return true;
    if (view[0] == '#' && (length == 4 || length == 7) &&
        std::all_of(view.begin() + 1, view.end(), hexDigit))
        return true;
    lowerAsciiInto(view, text);
    return findNamedColour(view) != nullptr;
}

} // namespace orvo
