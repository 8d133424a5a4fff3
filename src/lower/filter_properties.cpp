#include "filter_properties.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <utility>

#include "model/keyword_index.h"
#include "model/keywords.h"
#include "model/property_rows.h"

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
// The keywords by text, as the filter's own index finds them (entry 0 unused).
constexpr const char *keywordNameList[] = {
    nullptr,
#include "model/value_names.inc"
};
constexpr orvo::keyword_index::CaseFoldingIndex<orvo::valueCount, 512> keywordIndex(keywordNameList);
constexpr orvo::PropertyEntry propertyEntries[] = {
#include "model/property_entries.inc"
};
static_assert(std::size(propertyEntries) == std::size(propertyNames));

// What the lowering writes for a property whose filter row alone does not
// say it: the row tells which values the filter takes, these grammars also
// how the lowering turns today's values into them. Each names the value
// test it was written for, so that a changed row fails to build here rather
// than lower values the filter no longer takes.
struct LoweringGrammar {
    P id;
    G grammar;
    orvo::ValueTest test; // the row's test that the grammar writes for
    orvo::Route route = orvo::Route::Single;
};
constexpr LoweringGrammar loweringGrammars[] = {
    // A number is written as a percentage (the filter reads no factor).
    {P::LineHeight, G::LineHeight, orvo::property_rows::lengthOrNormal},
    // The size keywords are written as px; a bare number is not (the
    // filter's test takes digits, its import reads no size from them).
    {P::FontSize, G::FontSize, {orvo::TakesLength | orvo::TakesDigits}},
    // A number 1 ... 1000 is written as the nearest of 100 ... 900.
    {P::FontWeight, G::FontWeight, orvo::property_rows::keywords(orvo::property_rows::fontWeights)},
    // The filter drops outline; the lowering writes its longhands.
    {P::Outline, G::Outline, orvo::property_rows::nothing},
};

constexpr bool sameKeywords(const orvo::ValueTest &test, orvo::KeywordSet set) {
    return (test.kinds & orvo::TakesKeyword) != 0 && test.keywords == set;
}

// The grammar of a single value the filter stores as its test takes it;
// Unused for a test that none of the lowering's grammars writes.
constexpr G singleGrammar(const orvo::ValueTest &test) {
    using namespace orvo;
    switch (test.kinds) {
    case 0: return G::Unused;
    case TakesText: return G::Anything;
    case TakesKeyword: return G::Keywords;
    case TakesLength: return G::Length;
    case TakesColour: return G::Colour;
    case TakesDigits: return G::Digits;
    case TakesLength | TakesKeyword:
        if (sameKeywords(test, {V::Auto}))
            return G::LengthOrAuto;
        if (sameKeywords(test, {V::Normal}))
            return G::LengthOrNormal;
        if (sameKeywords(test, property_rows::borderWidths))
            return G::BorderWidth;
        return G::Unused;
    case TakesColour | TakesKeyword:
        return sameKeywords(test, {V::Invert}) ? G::OutlineColour : G::Unused;
    case TakesDigits | TakesKeyword:
        return sameKeywords(test, {V::Auto}) ? G::ZIndex : G::Unused;
    default: return G::Unused;
    }
}

// The grammar of a property by the route of its row.
constexpr G routeGrammar(const orvo::PropertyRow &row) {
    using orvo::Route;
    switch (row.route) {
    case Route::Unknown: return G::Unused;
    case Route::Single: return singleGrammar(row.test);
    case Route::FontFamily: return G::FontFamily;
    case Route::Font: return G::Font;
    case Route::TextDecoration: return G::TextDecoration;
    case Route::Background: return G::Background;
    case Route::Border: case Route::BorderSide: return G::Border;
    case Route::BoxSides: return G::BoxSides;
    case Route::ListStyle: return G::ListStyle;
    }
    return G::Unused;
}

constexpr const LoweringGrammar *loweringGrammarOf(P id) {
    for (const LoweringGrammar &own : loweringGrammars)
        if (own.id == id)
            return &own;
    return nullptr;
}

constexpr G grammarOf(const orvo::PropertyRow &row) {
    const LoweringGrammar *own = loweringGrammarOf(row.id);
    return own ? own->grammar : routeGrammar(row);
}

constexpr bool loweringGrammarsFitTheirRows() {
    for (const LoweringGrammar &own : loweringGrammars) {
        const orvo::PropertyRow &row = orvo::propertyRow(own.id);
        if (!(row.test == own.test) || row.route != own.route)
            return false;
    }
    return true;
}
static_assert(loweringGrammarsFitTheirRows(),
              "a property row changed what the lowering's own grammar for it was written for");

// Every test that the filter stores a value for has a grammar: a new kind of
// test must be given one here before the lowering drops its values.
constexpr bool everyStoredTestHasAGrammar() {
    for (const orvo::PropertyRow &row : orvo::property_rows::rows)
        if (row.test.kinds != 0 && grammarOf(row) == G::Unused)
            return false;
    return true;
}
static_assert(everyStoredTestHasAGrammar(), "a value test that no grammar of the lowering writes");

constexpr auto byId = [] {
    std::array<FilterProperty, propertyCount + 1> table{};
    for (int id = 1; id <= propertyCount; ++id) {
        const orvo::PropertyRow &row = orvo::propertyRow(static_cast<P>(id));
        FilterProperty &entry = table[id];
        entry.id = static_cast<P>(id);
        entry.name = propertyNames[id - 1];
        entry.grammar = grammarOf(row);
        entry.keywords = row.test.keywords;
        if (row.route == orvo::Route::BoxSides) {
            entry.sideGrammar = grammarOf(orvo::propertyRow(row.parts[0]));
            entry.sides = row.parts;
        }
    }
    return table;
}();

// The longhands of a box shorthand are named after it: margin-top for
// margin, border-top-width for border-width.
constexpr bool namedAsSide(std::string_view box, std::string_view side, std::string_view longhand) {
    const std::string_view border = "border-";
    if (box.starts_with(border)) {
        const std::string_view rest = box.substr(border.size() - 1); // "-width"
        return longhand.size() == border.size() + side.size() + rest.size() && longhand.starts_with(border) &&
               longhand.substr(border.size(), side.size()) == side && longhand.ends_with(rest);
    }
    return longhand.size() == box.size() + 1 + side.size() && longhand.starts_with(box) &&
           longhand[box.size()] == '-' && longhand.ends_with(side);
}
constexpr bool boxSidesAreNamedAfterTheirBox() {
    constexpr std::string_view sideNames[4] = {"top", "right", "bottom", "left"};
    for (const FilterProperty &entry : byId)
        if (entry.grammar == G::BoxSides)
            for (int side = 0; side < 4; ++side)
                if (!namedAsSide(entry.name, sideNames[side], byId[static_cast<int>(entry.sides[side])].name))
                    return false;
    return true;
}
static_assert(boxSidesAreNamedAfterTheirBox(), "a box shorthand whose sides are not named after it");

// The id of a property name in any case: the filter's own index over its names, inline
// in its header, so that the lowering needs no part of the filter's library.
int propertyIdOfName(std::string_view name) {
    if (name.size() < orvo::shortestPropertyName || name.size() > orvo::longestPropertyName)
        return 0;
    return orvo::keyword_index::propertyIndex.find(name);
}

} // namespace

const FilterProperty *findFilterProperty(std::string_view name) {
    const int id = propertyIdOfName(name);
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
    if (lowerWord.size() < orvo::shortestValueName || lowerWord.size() > orvo::longestValueName)
        return false;
    // The words as they are: only a text in lower case matches. No set holds
    // the id 0 of a text that is no keyword.
    const int id = keywordIndex.findLowered(orvo::keyword_index::loadPadded(lowerWord), lowerWord.size());
    return property.keywords.contains(static_cast<V>(id));
}

std::string_view keywordText(orvo::ValueId id) {
    const int index = static_cast<int>(id);
    if (index < 1 || index > static_cast<int>(std::size(keywordNames)))
        return {};
    return keywordNames[index - 1];
}

} // namespace orvocss::lower
