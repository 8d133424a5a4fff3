#pragma once
// What each property does, one row per property in id order: what its value
// test takes, which part of the import maps it, which attribute records a
// declaration of it can lead to, where the export writes it, how the
// declaration parser routes it and which class its declarations are. The
// parser's value test and routing, the import's early tests, the list size
// bound, the export's groups and the model's declaration classes are all
// taken from these rows, so a property changes in one place.
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "model/keywords.h"
#include "model/property_set.h"

namespace orvo {

// The kinds of value a property's test takes, as bits: a value passes when
// it is of any one of them. Keywords match in any case and only as the whole
// value; a length is what isLengthValue takes, in any case; a colour what
// isColorValue takes, in any case.
enum ValueKind : std::uint8_t {
    TakesKeyword = 1,  // one of the row's keywords
    TakesLength = 2,
    TakesColour = 4,
    TakesDigits = 8,   // digits only (the empty text too)
    TakesText = 16,    // any text that is not empty
    TakesAnything = 32 // any text: its route has judged it already
};

struct ValueTest {
    std::uint8_t kinds = 0; // ValueKind bits; none: the filter does not use the property
    KeywordSet keywords{};
    constexpr bool operator==(const ValueTest &) const = default;
};

// The group of the import that maps the property into a record (the table
// cell extension also reads the borders and the background colour).
enum class ImportGroup : std::uint8_t {
    None,      // the import does not read it
    Display,   // chooses the Display record and the groups that follow
    Character, // the header's character fields (and FontSizeRelative)
    Paragraph, // the header's paragraph fields, WhiteSpace and the page-break records
    List,      // the header's list fields
    Box,       // margins, width, height, position, offsets, float
    TableCell, // only the TableCellExtension of a table-like style
};

// The attribute records that a declaration of the property can add to the
// record of a name it applies to, for the list size bound.
enum class Records : std::uint8_t {
    None,
    Measure,         // one measure record
    AbsoluteMeasure, // one measure record, for an absolute length only (a margin side)
    RelativeMeasure, // one measure record, for a size in em or percent only
    Value,           // one value record
    Display,         // the Display record its keyword chooses (with MarginAll when table-like)
    TableCell,       // without a display keyword it makes the style a table cell:
                     // a table Display record and MarginAll
};

// Where the export writes the property (it writes shorthands for the box).
enum class ExportGroup : std::uint8_t { None, Paragraph, Character };

// How the declaration parser routes a pair of the property.
enum class Route : std::uint8_t {
    Unknown,        // no such property (row 0): dropped
    Single,         // tested by its value test and stored
    FontFamily,     // the first family of the list
    Font,           // the font shorthand
    TextDecoration, // the words it keeps, then its value test
    Background,     // the first colour, as background-color
    Border,         // width, style and colour words to the sides of the box shorthands parts[0], [1], [2]
    BorderSide,     // width, style and colour words to parts[0], parts[1], parts[2]
    BoxSides,       // one to four values to the sides parts: top, right, bottom, left
    ListStyle,      // position, type and image words
};

// The class of the declarations the model makes of the property: they
// differ in their dynamic type alone.
enum class DeclarationClass : std::uint8_t { Plain, Color, Display };

struct PropertyRow {
    PropertyId id = PropertyId::None;
    ValueTest test{};
    ImportGroup import = ImportGroup::None;
    Records records = Records::None;
    ExportGroup exported = ExportGroup::None;
    Route route = Route::Single;
    std::array<PropertyId, 4> parts{}; // the single properties a shared route writes
    DeclarationClass declarationClass = DeclarationClass::Plain;
};

namespace property_rows {

using P = PropertyId;
using V = ValueId;
using G = ImportGroup;
using R = Records;
using E = ExportGroup;

inline constexpr KeywordSet borderStyles{V::NoneKeyword, V::Hidden, V::Dotted, V::Dashed, V::Solid,
                                         V::Double,      V::Groove, V::Ridge,  V::Inset,  V::Outset};
inline constexpr KeywordSet borderWidths{V::Medium, V::Thick, V::Thin};
inline constexpr KeywordSet displays{V::NoneKeyword,      V::Inline,           V::Block,       V::ListItem,
                                     V::RunIn,            V::Table,            V::InlineTable, V::TableRowGroup,
                                     V::TableHeaderGroup, V::TableFooterGroup, V::TableRow,    V::TableColumnGroup,
                                     V::TableColumn,      V::TableCell,        V::TableCaption};
inline constexpr KeywordSet fontWeights{V::Normal, V::Bold, V::Bolder, V::Lighter, V::Light, V::N100, V::N200,
                                        V::N300,   V::N400, V::N500,   V::N600,    V::N700,  V::N800, V::N900};
inline constexpr KeywordSet listStyleTypes{V::NoneKeyword, V::Disc,       V::Circle,     V::Square,
                                           V::Decimal,     V::DecimalLeadingZero,       V::LowerRoman,
                                           V::UpperRoman,  V::LowerGreek, V::LowerAlpha, V::LowerLatin,
                                           V::UpperAlpha,  V::UpperLatin, V::Armenian,   V::Georgian};
inline constexpr KeywordSet pageBreaks{V::Left, V::Right, V::Auto, V::Always, V::Avoid};
inline constexpr KeywordSet verticalAligns{V::Baseline, V::Sub,    V::Super,  V::Top,
                                           V::TextTop,  V::Middle, V::Bottom, V::TextBottom};

inline constexpr ValueTest nothing{};
inline constexpr ValueTest length{TakesLength};
inline constexpr ValueTest colour{TakesColour};
inline constexpr ValueTest digits{TakesDigits};
inline constexpr ValueTest lengthOrAuto{TakesLength | TakesKeyword, {V::Auto}};
inline constexpr ValueTest lengthOrNormal{TakesLength | TakesKeyword, {V::Normal}};
inline constexpr ValueTest borderWidth{TakesLength | TakesKeyword, borderWidths};
inline constexpr ValueTest borderStyle{TakesKeyword, borderStyles};
constexpr ValueTest keywords(KeywordSet set) { return {TakesKeyword, set}; }

// Row 0 is "no such property". Columns: id, value test, import group,
// records, export group, route and its parts, declaration class; left out,
// a column is none (the route: Single, the class: Plain).
inline constexpr PropertyRow rows[] = {
    {P::None, nothing, G::None, R::None, E::None, Route::Unknown},
    {P::BackgroundAttachment, keywords({V::Fixed, V::Scroll})},
    {P::BackgroundColor, colour, G::Character, R::None, E::Character, Route::Single, {}, DeclarationClass::Color},
    {P::BackgroundImage, nothing},
    {P::BackgroundPosition, nothing},
    {P::BackgroundRepeat, nothing},
    {P::BorderCollapse, keywords({V::Collapse, V::Separate})},
    {P::BorderSpacing, length},
    {P::BorderTopColor, colour, G::None, R::TableCell},
    {P::BorderRightColor, colour, G::None, R::TableCell},
    {P::BorderBottomColor, colour, G::None, R::TableCell},
    {P::BorderLeftColor, colour, G::None, R::TableCell},
    {P::BorderTopStyle, borderStyle, G::Paragraph, R::TableCell},
    {P::BorderRightStyle, borderStyle, G::Paragraph, R::TableCell},
    {P::BorderBottomStyle, borderStyle, G::Paragraph, R::TableCell},
    {P::BorderLeftStyle, borderStyle, G::Paragraph, R::TableCell},
    {P::BorderTopWidth, borderWidth, G::Paragraph, R::TableCell},
    {P::BorderRightWidth, borderWidth, G::Paragraph, R::TableCell},
    {P::BorderBottomWidth, borderWidth, G::Paragraph, R::TableCell},
    {P::BorderLeftWidth, borderWidth, G::Paragraph, R::TableCell},
    {P::Bottom, lengthOrAuto, G::Box, R::Measure},
    {P::CaptionSide, keywords({V::Top, V::Bottom})},
    {P::Clear, keywords({V::NoneKeyword, V::Left, V::Right, V::Both})},
    {P::Clip, nothing},
    {P::Color, colour, G::Character, R::None, E::Character, Route::Single, {}, DeclarationClass::Color},
    {P::Content, nothing},
    {P::CounterIncrement, nothing},
    {P::CounterReset, nothing},
    {P::Cursor, nothing},
    {P::Direction, keywords({V::Ltr, V::Rtl})},
    {P::Display, keywords(displays), G::Display, R::Display, E::None, Route::Single, {}, DeclarationClass::Display},
    {P::EmptyCells, keywords({V::Show, V::Hide})},
    {P::Float, keywords({V::NoneKeyword, V::Left, V::Right}), G::Box, R::Value},
    {P::FontFamily, {TakesAnything}, G::Character, R::None, E::Character, Route::FontFamily},
    {P::FontSize, {TakesLength | TakesDigits}, G::Character, R::RelativeMeasure, E::Character},
    {P::FontSizeAdjust, nothing},
    {P::FontStretch, nothing},
    {P::FontStyle, keywords({V::Italic, V::Oblique, V::Normal}), G::Character, R::None, E::Character},
    {P::FontVariant, keywords({V::Normal, V::SmallCaps})},
    {P::FontWeight, keywords(fontWeights), G::Character, R::None, E::Character},
    {P::Height, lengthOrAuto, G::Box, R::Measure},
    {P::Left, lengthOrAuto, G::Box, R::Measure},
    {P::LetterSpacing, lengthOrNormal},
    {P::LineHeight, lengthOrNormal, G::Paragraph, R::None, E::Paragraph},
    {P::ListStyleImage, nothing},
    {P::ListStylePosition, keywords({V::Inside, V::Outside}), G::List, R::None, E::Paragraph},
    {P::ListStyleType, keywords(listStyleTypes), G::List, R::None, E::Paragraph},
    {P::MarginTop, length, G::Box, R::AbsoluteMeasure},
    {P::MarginRight, length, G::Box, R::AbsoluteMeasure},
    {P::MarginBottom, length, G::Box, R::AbsoluteMeasure},
    {P::MarginLeft, length, G::Box, R::AbsoluteMeasure},
    {P::MarkerOffset, nothing},
    {P::MaxHeight, length},
    {P::MaxWidth, length},
    {P::MinHeight, length},
    {P::MinWidth, length},
    {P::Orphans, digits, G::Paragraph, R::None, E::Paragraph},
    {P::OutlineColor, {TakesColour | TakesKeyword, {V::Invert}}},
    {P::OutlineStyle, borderStyle},
    {P::OutlineWidth, borderWidth},
    {P::Overflow, keywords({V::Hidden, V::Auto, V::Visible, V::Scroll})},
    {P::PaddingTop, length, G::TableCell, R::TableCell},
    {P::PaddingRight, length, G::TableCell, R::TableCell},
    {P::PaddingBottom, length, G::TableCell, R::TableCell},
    {P::PaddingLeft, length, G::TableCell, R::TableCell},
    {P::Page, nothing},
    {P::PageBreakAfter, keywords(pageBreaks), G::Paragraph, R::Value, E::Paragraph},
    {P::PageBreakBefore, keywords(pageBreaks), G::Paragraph, R::Value, E::Paragraph},
    {P::PageBreakInside, keywords({V::Auto, V::Avoid}), G::Paragraph, R::None, E::Paragraph},
    {P::Position, keywords({V::Absolute, V::Fixed, V::Relative, V::Static}), G::Box, R::Value},
    {P::Quotes, {TakesText}},
    {P::Right, lengthOrAuto, G::Box, R::Measure},
    {P::Size, nothing},
    {P::TableLayout, keywords({V::Auto, V::Fixed})},
    {P::TextAlign, keywords({V::Left, V::Right, V::Center, V::Justify}), G::Paragraph, R::None, E::Paragraph},
    {P::TextDecoration, {TakesAnything}, G::Character, R::None, E::Character, Route::TextDecoration},
    {P::TextDecorationColor, colour},
    {P::TextIndent, length, G::Paragraph, R::Measure, E::Paragraph},
    {P::TextShadow, nothing},
    {P::TextTransform, keywords({V::NoneKeyword, V::Capitalize, V::Uppercase, V::Lowercase})},
    {P::Top, lengthOrAuto, G::Box, R::Measure},
    {P::UnicodeBidi, keywords({V::Normal, V::BidiOverride, V::Embed})},
    {P::VerticalAlign, keywords(verticalAligns), G::TableCell, R::TableCell},
    {P::Visibility, keywords({V::Hidden, V::Visible, V::Collapse})},
    {P::WhiteSpace, keywords({V::Normal, V::Nowrap, V::Pre}), G::Paragraph, R::Value},
    {P::Widows, digits, G::Paragraph, R::None, E::Paragraph},
    {P::Width, length, G::Box, R::Measure},
    {P::WordSpacing, lengthOrNormal},
    {P::ZIndex, {TakesDigits | TakesKeyword, {V::Auto}}},
    // The shorthands: the parser writes their single properties, each
    // tested by its own row; a shorthand itself is never stored.
    {P::Background, nothing, G::None, R::None, E::None, Route::Background},
    {P::Border, nothing, G::None, R::None, E::None, Route::Border, {P::BorderWidth, P::BorderStyle, P::BorderColor}},
    {P::BorderColor, nothing, G::None, R::None, E::Paragraph, Route::BoxSides,
     {P::BorderTopColor, P::BorderRightColor, P::BorderBottomColor, P::BorderLeftColor}},
    {P::BorderStyle, nothing, G::None, R::None, E::Paragraph, Route::BoxSides,
     {P::BorderTopStyle, P::BorderRightStyle, P::BorderBottomStyle, P::BorderLeftStyle}},
    {P::BorderTop, nothing, G::None, R::None, E::None, Route::BorderSide,
     {P::BorderTopWidth, P::BorderTopStyle, P::BorderTopColor}},
    {P::BorderRight, nothing, G::None, R::None, E::None, Route::BorderSide,
     {P::BorderRightWidth, P::BorderRightStyle, P::BorderRightColor}},
    {P::BorderBottom, nothing, G::None, R::None, E::None, Route::BorderSide,
     {P::BorderBottomWidth, P::BorderBottomStyle, P::BorderBottomColor}},
    {P::BorderLeft, nothing, G::None, R::None, E::None, Route::BorderSide,
     {P::BorderLeftWidth, P::BorderLeftStyle, P::BorderLeftColor}},
    {P::BorderWidth, nothing, G::None, R::None, E::Paragraph, Route::BoxSides,
     {P::BorderTopWidth, P::BorderRightWidth, P::BorderBottomWidth, P::BorderLeftWidth}},
    {P::Font, nothing, G::None, R::None, E::None, Route::Font},
    {P::ListStyle, nothing, G::None, R::None, E::None, Route::ListStyle},
    {P::Margin, nothing, G::None, R::None, E::Paragraph, Route::BoxSides,
     {P::MarginTop, P::MarginRight, P::MarginBottom, P::MarginLeft}},
    // No route of its own: its test takes nothing, so it is dropped.
    {P::Outline, nothing},
    {P::Padding, nothing, G::None, R::None, E::Paragraph, Route::BoxSides,
     {P::PaddingTop, P::PaddingRight, P::PaddingBottom, P::PaddingLeft}},
};

// Each row stands at its id; what the import maps or the bound counts is
// stored, so its test takes something (a shorthand's test takes nothing:
// it is never stored); the parts of a shared route are there; and the
// parts of a box take one value test (the box shorthands test each value
// once for its four sides).
constexpr bool rowsAreSound()
{
    if (std::size(rows) != static_cast<std::size_t>(propertyCount) + 1)
        return false;
    for (std::size_t n = 0; n < std::size(rows); ++n) {
        const PropertyRow &row = rows[n];
        if (static_cast<std::size_t>(row.id) != n)
            return false;
        const bool stored = row.route == Route::Single || row.route == Route::FontFamily ||
                            row.route == Route::TextDecoration;
        if ((row.import != ImportGroup::None || row.records != Records::None) && (!stored || row.test.kinds == 0))
            return false;
        if (!stored && row.test.kinds != 0)
            return false;
        if (row.route == Route::Border)
            for (int box = 0; box < 3; ++box)
                if (rows[static_cast<int>(row.parts[box])].route != Route::BoxSides)
                    return false;
        if (row.route == Route::BorderSide && (row.parts[0] == P::None || row.parts[1] == P::None ||
                                               row.parts[2] == P::None))
            return false;
        if (row.route == Route::BoxSides)
            for (const PropertyId side : row.parts)
                if (side == P::None || !(rows[static_cast<int>(side)].test == rows[static_cast<int>(row.parts[0])].test))
                    return false;
    }
    return true;
}
static_assert(rowsAreSound(), "a row out of id order, a mapped property that takes no value, a shorthand "
                              "with a value test, a route without its parts, or a box whose sides take "
                              "different values");

} // namespace property_rows

// The row of a property; row 0 for None and for an id that no property has.
constexpr const PropertyRow &propertyRow(PropertyId id)
{
    const auto n = static_cast<std::uint16_t>(id);
    return property_rows::rows[n <= static_cast<std::uint16_t>(propertyCount) ? n : 0];
}

// The properties whose rows say so, as a set.
template <class Has> constexpr PropertySet propertiesWhere(Has has)
{
    PropertySet set;
    for (const PropertyRow &row : property_rows::rows)
        if (row.id != PropertyId::None && has(row))
            set.assign(row.id, true);
    return set;
}
constexpr PropertySet propertiesMappedBy(ImportGroup group)
{
    return propertiesWhere([group](const PropertyRow &row) { return row.import == group; });
}

} // namespace orvo
