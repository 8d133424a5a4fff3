#include "filter_properties.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <utility>

#include "model/keyword_index.h"
#include "model/keywords.h"

namespace orvocss::lower {

namespace {

using P = orvo::PropertyId;
using V = orvo::ValueId;
using G = ValueGrammar;

// The filter's lists in id order, as the model build generates them.
constexpr std::string_view propertyNames[] = {
#include "model/property_names.inc"
};
constexpr std::string_view keywordNames[] = {
#include "model/value_names.inc"
};
constexpr int propertyCount = static_cast<int>(std::size(propertyNames));
constexpr orvo::PropertyEntry propertyEntries[] = {
#include "model/property_entries.inc"
};
static_assert(std::size(propertyEntries) == std::size(propertyNames));

constexpr V borderStyles[] = {V::NoneKeyword, V::Hidden, V::Dotted, V::Dashed, V::Solid,
                              V::Double,      V::Groove, V::Ridge,  V::Inset,  V::Outset};
constexpr V attachment[] = {V::Fixed, V::Scroll};
constexpr V borderCollapse[] = {V::Collapse, V::Separate};
constexpr V captionSide[] = {V::Top, V::Bottom};
constexpr V clear[] = {V::NoneKeyword, V::Left, V::Right, V::Both};
constexpr V direction[] = {V::Ltr, V::Rtl};
constexpr V display[] = {V::NoneKeyword,      V::Inline,           V::Block,      V::ListItem,
                         V::RunIn,            V::Table,            V::InlineTable, V::TableRowGroup,
                         V::TableHeaderGroup, V::TableFooterGroup, V::TableRow,   V::TableColumnGroup,
                         V::TableColumn,      V::TableCell,        V::TableCaption};
constexpr V emptyCells[] = {V::Show, V::Hide};
constexpr V floats[] = {V::NoneKeyword, V::Left, V::Right};
constexpr V fontStyle[] = {V::Italic, V::Oblique, V::Normal};
constexpr V fontVariant[] = {V::Normal, V::SmallCaps};
constexpr V fontWeight[] = {V::Normal, V::Bold, V::Bolder, V::Lighter, V::Light, V::N100, V::N200,
                            V::N300,   V::N400, V::N500,   V::N600,    V::N700,  V::N800, V::N900};
constexpr V listStylePosition[] = {V::Inside, V::Outside};
constexpr V listStyleType[] = {V::NoneKeyword, V::Disc,       V::Circle,     V::Square,
                               V::Decimal,     V::DecimalLeadingZero,       V::LowerRoman,
                               V::UpperRoman,  V::LowerGreek, V::LowerAlpha, V::LowerLatin,
                               V::UpperAlpha,  V::UpperLatin, V::Armenian,   V::Georgian};
constexpr V overflow[] = {V::Hidden, V::Auto, V::Visible, V::Scroll};
constexpr V pageBreak[] = {V::Left, V::Right, V::Auto, V::Always, V::Avoid};
constexpr V pageBreakInside[] = {V::Auto, V::Avoid};
constexpr V position[] = {V::Absolute, V::Fixed, V::Relative, V::Static};
constexpr V tableLayout[] = {V::Auto, V::Fixed};
constexpr V textAlign[] = {V::Left, V::Right, V::Center, V::Justify};
constexpr V textTransform[] = {V::NoneKeyword, V::Capitalize, V::Uppercase, V::Lowercase};
constexpr V unicodeBidi[] = {V::Normal, V::BidiOverride, V::Embed};
constexpr V verticalAlign[] = {V::Baseline, V::Sub,    V::Super,  V::Top,
                               V::TextTop,  V::Middle, V::Bottom, V::TextBottom};
constexpr V visibility[] = {V::Hidden, V::Visible, V::Collapse};
constexpr V whiteSpace[] = {V::Normal, V::Nowrap, V::Pre};

struct Row {
    P id;
    G grammar;
    std::span<const V> keywords = {};
    G sideGrammar = G::Unused;
};

// What the filter's value test takes, per property. Properties without a
// row take nothing (Unused). Checked against the filter's own value test by
// the lowering's tests, keyword by keyword.
constexpr Row rows[] = {
    {P::BackgroundAttachment, G::Keywords, attachment},
    {P::BackgroundColor, G::Colour},
    {P::BorderCollapse, G::Keywords, borderCollapse},
    {P::BorderSpacing, G::Length},
    {P::BorderTopColor, G::Colour},
    {P::BorderRightColor, G::Colour},
    {P::BorderBottomColor, G::Colour},
    {P::BorderLeftColor, G::Colour},
    {P::BorderTopStyle, G::Keywords, borderStyles},
    {P::BorderRightStyle, G::Keywords, borderStyles},
    {P::BorderBottomStyle, G::Keywords, borderStyles},
    {P::BorderLeftStyle, G::Keywords, borderStyles},
    {P::BorderTopWidth, G::BorderWidth},
    {P::BorderRightWidth, G::BorderWidth},
    {P::BorderBottomWidth, G::BorderWidth},
    {P::BorderLeftWidth, G::BorderWidth},
    {P::Bottom, G::LengthOrAuto},
    {P::CaptionSide, G::Keywords, captionSide},
    {P::Clear, G::Keywords, clear},
    {P::Color, G::Colour},
    {P::Direction, G::Keywords, direction},
    {P::Display, G::Keywords, display},
    {P::EmptyCells, G::Keywords, emptyCells},
    {P::Float, G::Keywords, floats},
    {P::FontFamily, G::FontFamily},
    {P::FontSize, G::FontSize},
    {P::FontStyle, G::Keywords, fontStyle},
    {P::FontVariant, G::Keywords, fontVariant},
    {P::FontWeight, G::FontWeight, fontWeight},
    {P::Height, G::LengthOrAuto},
    {P::Left, G::LengthOrAuto},
    {P::LetterSpacing, G::LengthOrNormal},
    {P::LineHeight, G::LineHeight},
    {P::ListStylePosition, G::Keywords, listStylePosition},
    {P::ListStyleType, G::Keywords, listStyleType},
    {P::MarginTop, G::Length},
    {P::MarginRight, G::Length},
    {P::MarginBottom, G::Length},
    {P::MarginLeft, G::Length},
    {P::MaxHeight, G::Length},
    {P::MaxWidth, G::Length},
    {P::MinHeight, G::Length},
    {P::MinWidth, G::Length},
    {P::Orphans, G::Digits},
    {P::OutlineColor, G::OutlineColour},
    {P::OutlineStyle, G::Keywords, borderStyles},
    {P::OutlineWidth, G::BorderWidth},
    {P::Overflow, G::Keywords, overflow},
    {P::PaddingTop, G::Length},
    {P::PaddingRight, G::Length},
    {P::PaddingBottom, G::Length},
    {P::PaddingLeft, G::Length},
    {P::PageBreakAfter, G::Keywords, pageBreak},
    {P::PageBreakBefore, G::Keywords, pageBreak},
    {P::PageBreakInside, G::Keywords, pageBreakInside},
    {P::Position, G::Keywords, position},
    {P::Quotes, G::Anything},
    {P::Right, G::LengthOrAuto},
    {P::TableLayout, G::Keywords, tableLayout},
    {P::TextAlign, G::Keywords, textAlign},
    {P::TextDecoration, G::TextDecoration},
    {P::TextDecorationColor, G::Colour},
    {P::TextIndent, G::Length},
    {P::TextTransform, G::Keywords, textTransform},
    {P::Top, G::LengthOrAuto},
    {P::UnicodeBidi, G::Keywords, unicodeBidi},
    {P::VerticalAlign, G::Keywords, verticalAlign},
    {P::Visibility, G::Keywords, visibility},
    {P::WhiteSpace, G::Keywords, whiteSpace},
    {P::Widows, G::Digits},
    {P::Width, G::Length},
    {P::WordSpacing, G::LengthOrNormal},
    {P::ZIndex, G::ZIndex},
    // Shorthands, expanded by the filter itself.
    {P::Background, G::Background},
    {P::Border, G::Border},
    {P::BorderColor, G::BoxSides, {}, G::Colour},
    {P::BorderStyle, G::BoxSides, borderStyles, G::Keywords},
    {P::BorderTop, G::Border},
    {P::BorderRight, G::Border},
    {P::BorderBottom, G::Border},
    {P::BorderLeft, G::Border},
    {P::BorderWidth, G::BoxSides, {}, G::BorderWidth},
    {P::Font, G::Font},
    {P::ListStyle, G::ListStyle},
    {P::Margin, G::BoxSides, {}, G::Length},
    {P::Padding, G::BoxSides, {}, G::Length},
    // The filter has no handler for outline and its test takes nothing;
    // the lowering writes the longhands.
    {P::Outline, G::Outline},
};

constexpr auto byId = [] {
    std::array<FilterProperty, propertyCount + 1> table{};
    for (int id = 1; id <= propertyCount; ++id) {
        table[id].id = static_cast<P>(id);
        table[id].name = propertyNames[id - 1];
    }
    for (const Row &row : rows) {
        FilterProperty &entry = table[static_cast<int>(row.id)];
        entry.grammar = row.grammar;
        entry.keywords = row.keywords;
        entry.sideGrammar = row.sideGrammar;
    }
    return table;
}();

// The id of a property name: the filter's own index over its names, inline
// in its header, so that the lowering needs no part of the filter's library.
int propertyIdOfName(std::string_view lowerName) {
    if (lowerName.size() < orvo::shortestPropertyName || lowerName.size() > orvo::longestPropertyName)
        return 0;
    return orvo::keyword_index::propertyIndex.find(lowerName);
}

} // namespace

const FilterProperty *findFilterProperty(std::string_view lowerName) {
    const int id = propertyIdOfName(lowerName);
    return id != 0 ? &byId[id] : nullptr;
}

const orvo::PropertyEntry *findModelEntry(std::string_view lowerName) {
    const int id = propertyIdOfName(lowerName);
    return id != 0 ? &propertyEntries[id - 1] : nullptr;
}

const FilterProperty &filterProperty(orvo::PropertyId id) {
    const int index = static_cast<int>(id);
    return byId[index >= 1 && index <= propertyCount ? index : 0];
}

bool takesKeyword(const FilterProperty &property, std::string_view lowerWord) {
    return std::any_of(property.keywords.begin(), property.keywords.end(),
                       [&](V id) { return keywordText(id) == lowerWord; });
}

std::string_view keywordText(orvo::ValueId id) {
    const int index = static_cast<int>(id);
    if (index < 1 || index > static_cast<int>(std::size(keywordNames)))
        return {};
    return keywordNames[index - 1];
}

} // namespace orvocss::lower
