#include "parser/value_tests.h"

#include <algorithm>
#include <array>

#include "parser/shorthands.h"
#include "parser/text_classes.h"
#include "tables/colours.h"

namespace orvo {

namespace {

// The byte tests as lambdas, so that the algorithms inline them (a function
// pointer is called for every byte).
constexpr auto hexDigit = [](char c) { return isHexDigitByte(c); };
constexpr auto digit = [](char c) { return isDigitByte(c); };

template <class... Accepted> bool oneOf(ValueId keyword, Accepted... accepted) {
    return ((keyword == accepted) || ...);
}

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
    using P = PropertyId;
    using V = ValueId;

    // Every test works as if on a lowered copy of the value; each one
    // lowers only what it looks at.
    const auto keyword = [&] { return keywordOf(value); };
    const auto isLength = [&] { return lengthTest(value, true); };
    const auto isColour = [&] { return isColourAnyCase(value); };

    switch (id) {
    case P::FontFamily: case P::TextDecoration:
        return true;
    case P::Quotes:
        return !value.empty();
    case P::BackgroundAttachment:
        return oneOf(keyword(), V::Fixed, V::Scroll);
    case P::BackgroundColor: case P::Color: case P::TextDecorationColor:
    case P::BorderTopColor: case P::BorderRightColor: case P::BorderBottomColor: case P::BorderLeftColor:
        return isColour();
    case P::BorderCollapse:
        return oneOf(keyword(), V::Collapse, V::Separate);
    case P::BorderSpacing:
        return isLength();
    case P::BorderTopStyle: case P::BorderRightStyle: case P::BorderBottomStyle: case P::BorderLeftStyle:
    case P::OutlineStyle:
        return isBorderStyleKeyword(value); // lowers the word itself
    case P::BorderTopWidth: case P::BorderRightWidth: case P::BorderBottomWidth: case P::BorderLeftWidth:
    case P::OutlineWidth:
        return oneOf(keyword(), V::Medium, V::Thick, V::Thin) || isLength();
    case P::Bottom: case P::Left: case P::Right: case P::Top: case P::Height:
        return keyword() == V::Auto || isLength();
    case P::CaptionSide:
        return oneOf(keyword(), V::Top, V::Bottom);
    case P::Clear:
        return oneOf(keyword(), V::NoneKeyword, V::Left, V::Right, V::Both);
    case P::Direction:
        return oneOf(keyword(), V::Ltr, V::Rtl);
    case P::Display:
        return oneOf(keyword(), V::NoneKeyword, V::Inline, V::Block, V::ListItem, V::RunIn, V::Table,
                     V::InlineTable, V::TableRowGroup, V::TableHeaderGroup, V::TableFooterGroup,
                     V::TableRow, V::TableColumnGroup, V::TableColumn, V::TableCell,
                     V::TableCaption);
    case P::EmptyCells:
        return oneOf(keyword(), V::Show, V::Hide);
    case P::Float:
        return oneOf(keyword(), V::NoneKeyword, V::Left, V::Right);
    case P::FontSize:
        return isLength() || isDigitString(value);
    case P::FontStyle:
        return oneOf(keyword(), V::Italic, V::Oblique, V::Normal);
    case P::FontVariant:
        return oneOf(keyword(), V::Normal, V::SmallCaps);
    case P::FontWeight:
        return oneOf(keyword(), V::Normal, V::Bold, V::Bolder, V::Lighter, V::Light, V::N100, V::N200,
                     V::N300, V::N400, V::N500, V::N600, V::N700, V::N800, V::N900);
    case P::LetterSpacing: case P::LineHeight: case P::WordSpacing:
        return keyword() == V::Normal || isLength();
    case P::ListStylePosition:
        return oneOf(keyword(), V::Inside, V::Outside);
    case P::ListStyleType:
        return oneOf(keyword(), V::NoneKeyword, V::Disc, V::Circle, V::Square, V::Decimal,
                     V::DecimalLeadingZero, V::LowerRoman, V::UpperRoman, V::LowerGreek,
                     V::LowerAlpha, V::LowerLatin, V::UpperAlpha, V::UpperLatin, V::Armenian,
                     V::Georgian);
    case P::MarginTop: case P::MarginRight: case P::MarginBottom: case P::MarginLeft:
    case P::PaddingTop: case P::PaddingRight: case P::PaddingBottom: case P::PaddingLeft:
    case P::MaxHeight: case P::MaxWidth: case P::MinHeight: case P::MinWidth:
    case P::TextIndent: case P::Width:
        return isLength();
    case P::Orphans: case P::Widows:
        return isDigitString(value);
    case P::OutlineColor:
        return keyword() == V::Invert || isColour();
    case P::Overflow:
        return oneOf(keyword(), V::Hidden, V::Auto, V::Visible, V::Scroll);
    case P::PageBreakAfter: case P::PageBreakBefore:
        return oneOf(keyword(), V::Left, V::Right, V::Auto, V::Always, V::Avoid);
    case P::PageBreakInside:
        return oneOf(keyword(), V::Auto, V::Avoid);
    case P::Position:
        return oneOf(keyword(), V::Absolute, V::Fixed, V::Relative, V::Static);
    case P::TableLayout:
        return oneOf(keyword(), V::Auto, V::Fixed);
    case P::TextAlign:
        return oneOf(keyword(), V::Left, V::Right, V::Center, V::Justify);
    case P::TextTransform:
        return oneOf(keyword(), V::NoneKeyword, V::Capitalize, V::Uppercase, V::Lowercase);
    case P::UnicodeBidi:
        return oneOf(keyword(), V::Normal, V::BidiOverride, V::Embed);
    case P::VerticalAlign:
        return oneOf(keyword(), V::Baseline, V::Sub, V::Super, V::Top, V::TextTop, V::Middle, V::Bottom,
                     V::TextBottom);
    case P::Visibility:
        return oneOf(keyword(), V::Hidden, V::Visible, V::Collapse);
    case P::WhiteSpace:
        return oneOf(keyword(), V::Normal, V::Nowrap, V::Pre);
    case P::ZIndex:
        return isDigitString(value) || keyword() == V::Auto;
    default:
        // No known property, the shorthands, and everything the import does
        // not use (background-image, content, cursor ...): always rejected.
        return false;
    }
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
