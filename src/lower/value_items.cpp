/*
 * Turns one component value of a declaration into text the filter reads, or into a reason why it
 * cannot be lowered. A value list is first stripped of whitespace by collectItems and, where it is
 * a comma list, cut by splitAtCommas; both give views of pointers, not copies. lowerItem then
 * picks a helper by grammar. On success a helper appends to out and returns true; on refusal it
 * returns false with the reason set. Text already in out is kept, so a caller can build up a value
 * from several items.
 */
#include "value_items.h"

#include <algorithm>
#include <cmath>

#include "ascii_text.h"
#include "colours.h"
#include "number_format.h"

namespace orvocss::lower {

namespace {

using G = ValueGrammar;
using P = orvo::PropertyId;

// The units the filter reads as lengths; a dimension in one of them keeps
// its unit (12pt stays 12pt), only its number is written afresh.
bool isFilterUnit(std::string_view unit) {
    // The comparison ignores case, so 12PT counts. Units outside this list, such as rem, are not
    // lost: lowerLength writes them from their resolved quantity.
    for (std::string_view u : {"px", "pt", "pc", "in", "cm", "mm", "em"})
        if (equalsLower(unit, u))
            return true;
    return false;
}

// Properties whose lengths cannot be negative: a negative length is invalid
// there, and a negative calc() result is clamped to 0, as a browser does.
bool takesNegativeLength(P id) {
    // A property missing from this list falls to the default, so its negative lengths are refused
    // and its negative calc() results become 0.
    switch (id) {
    case P::MarginTop: case P::MarginRight: case P::MarginBottom: case P::MarginLeft:
    case P::TextIndent: case P::LetterSpacing: case P::WordSpacing:
    case P::Top: case P::Right: case P::Bottom: case P::Left:
        return true;
    default:
        return false;
    }
}

// The value is appended to the output as it stands, so it must already be a length with a unit.
struct SizeKeyword {
    std::string_view word, value;
};
// The absolute sizes of a browser's default style (16px medium) and the
// relative ones as the factor 1.2 that browsers use.
constexpr SizeKeyword sizeKeywords[] = {
    {"xx-small", "9px"}, {"x-small", "10px"}, {"small", "13px"}, {"medium", "16px"},
    {"large", "18px"},   {"x-large", "24px"}, {"xx-large", "32px"}, {"xxx-large", "48px"},
    {"smaller", "0.8333em"}, {"larger", "1.2em"},
};

// An alias holds for one property only: "start" becomes "left" for text-align but stays unknown
// elsewhere. Words are compared exactly, so the table must be in lower case.
struct KeywordAlias {
    P property;
    std::string_view word, filterWord;
};
// Today's keywords given as the nearest keyword the filter takes: the outer
// display type of flex and grid boxes, start and end for left to right
// text, a sticky box where it sits (relative).
constexpr KeywordAlias keywordAliases[] = {
    {P::Display, "flex", "block"},          {P::Display, "grid", "block"},
    {P::Display, "flow-root", "block"},     {P::Display, "-webkit-box", "block"},
    {P::Display, "-ms-flexbox", "block"},   {P::Display, "inline-flex", "block"},
    {P::Display, "inline-grid", "block"},   {P::Display, "inline-block", "block"},
    {P::Display, "-webkit-inline-box", "block"}, {P::Display, "-ms-inline-flexbox", "block"},
    {P::TextAlign, "start", "left"},        {P::TextAlign, "end", "right"},
    {P::TextAlign, "-webkit-center", "center"}, {P::TextAlign, "-moz-center", "center"},
    {P::TextAlign, "-webkit-left", "left"}, {P::TextAlign, "-webkit-right", "right"},
    {P::Float, "inline-start", "left"},     {P::Float, "inline-end", "right"},
    {P::Clear, "inline-start", "left"},     {P::Clear, "inline-end", "right"},
    {P::Position, "sticky", "relative"},    {P::Position, "-webkit-sticky", "relative"},
    {P::Overflow, "clip", "hidden"},
};

// Expects a word already in lower case. False means that the grammar has no such keyword; out is
// then untouched and the caller words the reason.
bool lengthKeyword(G grammar, std::string_view word, std::string &out) {
    switch (grammar) {
    case G::LengthOrAuto:
        if (word != "auto")
            return false;
        break;
    case G::LengthOrNormal: case G::LineHeight:
        if (word != "normal")
            return false;
        break;
    case G::BorderWidth:
        if (word != "thin" && word != "medium" && word != "thick")
            return false;
        break;
    // Font sizes are the one case that writes something other than the word itself: "large" gives
    // 18px, "smaller" gives 0.8333em.
    case G::FontSize:
        for (const SizeKeyword &k : sizeKeywords) {
            if (k.word == word) {
                out += k.value;
                return true;
            }
        }
        return false;
    default:
        return false;
    }
    out += word;
    return true;
}

// Handles three shapes in turn: a maths function, folded to one quantity; a keyword; and a number,
// percentage or dimension token. Negative lengths differ by shape: a plain -3px is refused where
// calc(-3px) is clamped to 0.
bool lowerLength(const FilterProperty &property, G grammar, const ComponentValue &item,
                 const ItemContext &context, std::string &out, std::string &reason) {
    const bool negativeOk = takesNegativeLength(property.id);
    const Token &t = item.token;
    if (item.kind == ComponentValue::Kind::Function) {
        Quantity q;
        if (!isMathFunction(t.value())) {
            reason = std::string(t.value()) + "() is not a length the filter can read";
            return false;
        }
        if (!foldMath(item, context.lengths, q, reason))
            return false;
        // A bare number as line height is a factor of the font size, written as a percentage:
        // calc(1.5) becomes 150%. This is tested before the zero case so that a zero line height
        // takes the same form.
        if (q.kind == Quantity::Kind::Number && grammar == G::LineHeight) {
            q.kind = Quantity::Kind::Length;
            q.percent = q.number * 100;
            q.usesPercent = true;
        } else if (q.kind == Quantity::Kind::Number && q.number == 0) {
            // A unitless zero passes as a zero length, like the plain token 0 further down; other
            // bare numbers are refused.
            q.kind = Quantity::Kind::Length;
        } else if (q.kind != Quantity::Kind::Length) {
            reason = "maths that gives no length";
            return false;
        }
        // A negative result is clamped to 0, as a browser clamps calc();
        // a mix of parts cannot be judged here and is refused below.
        const int parts = (q.px != 0) + (q.em != 0) + (q.percent != 0);
        // With exactly one part non-zero the sum is that part, so its sign is the sign of the
        // result: calc(2px - 5px) has px = -3 and becomes 0. With 10px - 20% the sign depends on
        // what the percentage refers to.
        if (!negativeOk && parts == 1 && q.px + q.em + q.percent < 0)
            q.px = q.em = q.percent = 0;
        return appendQuantity(out, q, reason);
    }
    // The switch below reads the token's type, which means something only for a plain token.
    if (item.kind != ComponentValue::Kind::Token) {
        reason = "a block where a length belongs";
        return false;
    }
    switch (t.type) {
    case TokenType::Ident: {
        const std::string word = lowerCopy(t.value());
        if (lengthKeyword(grammar, word, out))
            return true;
        assignText(reason, {"\"", word, "\" is no length the filter can read for ", property.name});
        return false;
    }
    case TokenType::Number:
        // The same factor rule as for maths: 1.5 is written as 150%. A negative factor is refused
        // here, not clamped.
        if (grammar == G::LineHeight) {
            if (t.number < 0) {
                reason = "a negative line height";
                return false;
            }
            Quantity q;
            q.kind = Quantity::Kind::Length;
            q.percent = t.number * 100;
            q.usesPercent = true;
            return appendQuantity(out, q, reason);
        }
        // Zero is the only number allowed without a unit, and it is written with one.
        if (t.number == 0) {
            out += "0px";
            return true;
        }
        reason = "a number without a unit where a length belongs";
        return false;
    case TokenType::Percentage: case TokenType::Dimension: {
        Quantity q;
        // Runs for the filter's own units too, although their resolved quantity is then not used:
        // it is what tells a length from some other dimension.
        if (!quantityOfToken(t, context.lengths, q) || q.kind != Quantity::Kind::Length) {
            reason = "the unit \"" + std::string(t.unit()) + "\" is no length";
            return false;
        }
        if (!negativeOk && t.number < 0) {
            assignText(reason, {"a negative length for ", property.name});
            return false;
        }
        // Writes the number as given instead of the resolved quantity: 12PT becomes 12pt. This
        // path bypasses appendQuantity, so it needs its own check for infinite and oversized
        // numbers.
        if (t.type == TokenType::Dimension && isFilterUnit(t.unit())) {
            if (!std::isfinite(t.number) || std::fabs(t.number) > largestWrittenNumber) {
                reason = "a number too large for the filter";
                return false;
            }
            appendNumber(out, t.number);
            out += lowerCopy(t.unit());
            return true;
        }
        // What is left are percentages and lengths in units that the filter does not read itself.
        return appendQuantity(out, q, reason);
    }
    default:
        reason = "no length";
        return false;
    }
}

// A non-negative integer for orphans, widows and z-index.
bool lowerCount(const FilterProperty &property, const ComponentValue &item, const ItemContext &context,
                std::string &out, std::string &reason) {
    // Both forms end in n, so the sign and size limits below hold for plain integers and for maths
    // alike.
    double n = 0;
    if (item.kind == ComponentValue::Kind::Function && isMathFunction(item.token.value())) {
        Quantity q;
        if (!foldMath(item, context.lengths, q, reason))
            return false;
        if (q.kind != Quantity::Kind::Number) {
            reason = "maths that gives no number";
            return false;
        }
        // Maths may give a fraction and is rounded, halves away from zero: calc(5 / 2) gives 3. A
        // plain 2.5 is refused instead, as its token is no integer.
        n = std::round(q.number);
    } else if (isTokenOf(item, TokenType::Number) && item.token.isInteger) {
        n = item.token.number;
    } else {
        reason = "no integer";
        return false;
    }
    if (n < 0) {
        reason = "a negative " + std::string(property.name) + ", which the filter cannot read";
        return false;
    }
    if (n > largestWrittenNumber) {
        reason = "a number too large for the filter";
        return false;
    }
    appendNumber(out, n);
    return true;
}

// Keywords pass through in lower case; numbers and maths results are brought to one of the
// filter's nine weights.
bool lowerFontWeight(const FilterProperty &property, const ComponentValue &item, const ItemContext &context,
                     std::string &out, std::string &reason) {
    double n = 0;
    if (isTokenOf(item, TokenType::Ident)) {
        const std::string word = lowerCopy(item.token.value());
        // CSS has no weight keyword "light", so it is refused even if the property's keyword list
        // would take it.
        if (word != "light" && takesKeyword(property, word)) {
            out += word;
            return true;
        }
        reason = "\"" + word + "\" is no font weight";
        return false;
    }
    if (isTokenOf(item, TokenType::Number)) {
        n = item.token.number;
    } else if (item.kind == ComponentValue::Kind::Function && isMathFunction(item.token.value())) {
        Quantity q;
        if (!foldMath(item, context.lengths, q, reason))
            return false;
        if (q.kind != Quantity::Kind::Number) {
            reason = "maths that gives no font weight";
            return false;
        }
        n = q.number;
    } else {
        reason = "no font weight";
        return false;
    }
    // Written as a negated range so that NaN, for which both comparisons are false, is refused
    // too. It also keeps the rounding below within the range of an int.
    if (!(n >= 1 && n <= 1000)) {
        reason = "a font weight outside 1 to 1000";
        return false;
    }
    // The filter knows the nine weights 100 ... 900.
    const int hundreds = std::clamp(static_cast<int>(std::lround(n / 100)), 1, 9);
    // One digit is enough because of the clamp to 1 to 9: 450 rounds to 5 and gives 500, 30 rounds
    // to 0 and is raised to 100, 1000 is lowered to 900.
    out += static_cast<char>('0' + hundreds);
    out += "00";
    return true;
}

bool lowerKeyword(const FilterProperty &property, const ComponentValue &item, std::string &out,
                  std::string &reason) {
    if (!isTokenOf(item, TokenType::Ident)) {
        // vertical-align: 0 is the baseline itself.
        const bool zero = (isTokenOf(item, TokenType::Number) || isTokenOf(item, TokenType::Dimension) ||
                           isTokenOf(item, TokenType::Percentage)) &&
                          item.token.number == 0;
        // 0, 0px and 0% all count. For any other keyword property a zero is refused like the rest
        // of the numbers.
        if (property.id == P::VerticalAlign && zero) {
            out += "baseline";
            return true;
        }
        assignText(reason, {"the filter takes only keywords for ", property.name});
        return false;
    }
    const std::string lowered = lowerCopy(item.token.value());
    // The alias is applied before the check, so "flex" for display is judged, and reported if
    // refused, as "block". The view may point into lowered, which must therefore outlive it.
    const std::string_view word = aliasedKeyword(property, lowered);
    if (!takesKeyword(property, word)) {
        assignText(reason, {"the filter does not take \"", word, "\" for ", property.name});
        return false;
    }
    out += word;
    return true;
}

} // namespace

// The result views either the static table or the caller's own text, so it is valid only as long
// as lowerWord's text is. The word must be in lower case; without an alias it comes back
// unchanged.
std::string_view aliasedKeyword(const FilterProperty &property, std::string_view lowerWord) {
    for (const KeywordAlias &alias : keywordAliases)
        if (alias.property == property.id && alias.word == lowerWord)
            return alias.filterWord;
    return lowerWord;
}

// Sizes are summed first so that the text grows at most once. No part may view into text itself,
// as it is cleared before the parts are read.
void assignText(std::string &text, std::initializer_list<std::string_view> parts) {
    std::size_t size = 0;
    for (std::string_view part : parts)
        size += part.size();
    text.clear();
    text.reserve(size);
    for (std::string_view part : parts)
        text += part;
}

// The span points into buffer and its entries point into values, so both must stay alive and
// unchanged while it is used. Filling the same buffer again overwrites an earlier span.
ItemSpan collectItems(const ComponentValues &values, ItemBuffer &buffer) {
    const ComponentValue **out = buffer.held.data();
    // The test counts whitespace as well, so the room may be larger than needed but never too
    // small.
    if (values.size() > buffer.held.size()) {
        buffer.spilled.resize(values.size());
        out = buffer.spilled.data();
    }
    std::size_t count = 0;
    for (const ComponentValue &v : values)
        if (!isTokenOf(v, TokenType::Whitespace))
            out[count++] = &v;
    return {out, count};
}

// The runs view the same pointers as items. Empty runs are kept, so n commas give n + 1 runs: "a,
// , b" has an empty one in the middle, and an empty list gives a single empty run. Callers can
// thus notice a misplaced comma.
std::vector<ItemSpan> splitAtCommas(ItemSpan items) {
    std::vector<ItemSpan> runs;
    std::size_t start = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (isTokenOf(*items[i], TokenType::Comma)) {
            runs.push_back(items.subspan(start, i - start));
            start = i + 1;
        }
    }
    // After a trailing comma start equals the size, and this last run is empty.
    runs.push_back(items.subspan(start));
    return runs;
}

// The grammar is passed apart from the property: it chooses the helper, while the property
// supplies the name for reasons, the keyword list and the rule on negative lengths.
bool lowerItem(const FilterProperty &property, ValueGrammar grammar, const ComponentValue &item,
               const ItemContext &context, std::string &out, std::string &reason) {
    switch (grammar) {
    case G::Length: case G::LengthOrAuto: case G::LengthOrNormal: case G::LineHeight:
    case G::FontSize: case G::BorderWidth:
        return lowerLength(property, grammar, item, context, out, reason);
    // Takes "invert" on top of whatever the colour case accepts, hence the fall through.
    case G::OutlineColour:
        if (isIdentOf(item, "invert")) {
            out += "invert";
            return true;
        }
        [[fallthrough]];
    case G::Colour:
        return appendColour(out, item, parseColour(item, context.lengths), context.currentColour, reason);
    case G::Keywords:
        return lowerKeyword(property, item, out, reason);
    case G::FontWeight:
        return lowerFontWeight(property, item, context, out, reason);
    case G::Digits:
        return lowerCount(property, item, context, out, reason);
    case G::ZIndex:
        if (isIdentOf(item, "auto")) {
            out += "auto";
            return true;
        }
        return lowerCount(property, item, context, out, reason);
    // Grammars that need more than one item end here; they have to be taken apart before their
    // pieces are passed in.
    default:
        reason = "not a single value";
        return false;
    }
}

} // namespace orvocss::lower
