/*
 * Converts dimension tokens into quantities, folds trees of maths functions into one quantity, and
 * writes a quantity back as text. Folding is a recursive descent: a function's arguments are split
 * at commas, each is read as a sum of products, and a product's terms are tokens, parenthesised
 * sums or further functions. Tokens get their values through a unit table hashed at compile time.
 * The px, em and % parts stay apart throughout, so a mix may still cancel out in a sum; it is
 * refused only where a comparison or the written text needs a single unit.
 */
#include "lengths_and_maths.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "ascii_text.h"
#include "number_format.h"

namespace orvocss::lower {

namespace {

using Kind = Quantity::Kind;

Quantity number(double v) {
    Quantity q;
    q.number = v;
    return q;
}

// Absolute, rem and viewport units all end up here. The em and % parts stay zero, and usesPx is
// set even when the length itself is 0.
Quantity pxLength(double v) {
    Quantity q;
    q.kind = Kind::Length;
    q.px = v;
    q.usesPx = true;
    return q;
}

// The base says what the factor multiplies: 12pt is 12 * 96 / 72 = 16 px, 3ex is 1.5 em and
// 0.25turn is 90 degrees.
struct UnitFactor {
    std::string_view unit;
    enum Base { Px, Em, RootEm, ViewWidth, ViewHeight, ViewMin, ViewMax, Degree } base;
    double factor;
};

// Every length and angle unit that converts without the element's own
// metrics. Viewport units of every flavour (small, large, dynamic) are the
// same here: the viewport does not change. vi and vb are vw and vh in
// horizontal writing.
constexpr UnitFactor unitFactors[] = {
    {"px", UnitFactor::Px, 1},           {"rem", UnitFactor::RootEm, 1},
    {"em", UnitFactor::Em, 1},           {"pt", UnitFactor::Px, 96.0 / 72},
    {"pc", UnitFactor::Px, 16},          {"in", UnitFactor::Px, 96},
    {"cm", UnitFactor::Px, 96 / 2.54},   {"mm", UnitFactor::Px, 96 / 25.4},
    {"q", UnitFactor::Px, 96 / 101.6},
    {"ex", UnitFactor::Em, 0.5},         {"ch", UnitFactor::Em, 0.5},
    {"rex", UnitFactor::RootEm, 0.5},
    {"rch", UnitFactor::RootEm, 0.5},    {"vw", UnitFactor::ViewWidth, 0.01},
    {"svw", UnitFactor::ViewWidth, 0.01}, {"lvw", UnitFactor::ViewWidth, 0.01},
    {"dvw", UnitFactor::ViewWidth, 0.01}, {"vi", UnitFactor::ViewWidth, 0.01},
    {"svi", UnitFactor::ViewWidth, 0.01}, {"lvi", UnitFactor::ViewWidth, 0.01},
    {"dvi", UnitFactor::ViewWidth, 0.01}, {"vh", UnitFactor::ViewHeight, 0.01},
    {"svh", UnitFactor::ViewHeight, 0.01}, {"lvh", UnitFactor::ViewHeight, 0.01},
    {"dvh", UnitFactor::ViewHeight, 0.01}, {"vb", UnitFactor::ViewHeight, 0.01},
    {"svb", UnitFactor::ViewHeight, 0.01}, {"lvb", UnitFactor::ViewHeight, 0.01},
    {"dvb", UnitFactor::ViewHeight, 0.01}, {"vmin", UnitFactor::ViewMin, 0.01},
    {"svmin", UnitFactor::ViewMin, 0.01}, {"lvmin", UnitFactor::ViewMin, 0.01},
    {"dvmin", UnitFactor::ViewMin, 0.01}, {"vmax", UnitFactor::ViewMax, 0.01},
    {"svmax", UnitFactor::ViewMax, 0.01}, {"lvmax", UnitFactor::ViewMax, 0.01},
    {"dvmax", UnitFactor::ViewMax, 0.01}, {"deg", UnitFactor::Degree, 1},
    {"grad", UnitFactor::Degree, 0.9},   {"rad", UnitFactor::Degree, 180 / std::numbers::pi},
    {"turn", UnitFactor::Degree, 360},
};

// The units by a key of their lowered bytes (none has more than eight) in
// an open-addressing table of unit numbers (0: an empty slot): every
// dimension's unit is looked up, most of them px or rem.
constexpr std::uint64_t unitKey(std::string_view unit) {
    // The first character goes into the lowest byte, so "px" and "PX" both give 0x7870. A ninth
    // byte would need a shift by 64, which is undefined, so the length has to be checked before
    // the call.
    std::uint64_t key = 0;
    for (std::size_t i = 0; i < unit.size(); ++i)
        key |= std::uint64_t{static_cast<unsigned char>(lowerAscii(unit[i]))} << (8 * i);
    return key;
}

constexpr std::size_t unitSlotCount = 128;

// The shift leaves the top seven bits of the wrapping 64-bit product, a slot from 0 to 127. It
// belongs with unitSlotCount: in a larger table the slots above 127 would never be a starting
// point.
constexpr std::size_t unitSlotOf(std::uint64_t key) {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> 57) % unitSlotCount;
}

// Kept in the order of unitFactors, so that one index serves both arrays.
constexpr auto unitKeys = [] {
    std::array<std::uint64_t, std::size(unitFactors)> keys{};
    for (std::size_t i = 0; i < keys.size(); ++i)
        keys[i] = unitKey(unitFactors[i].unit);
    return keys;
}();

// Each unit takes the first free slot from its own onwards, wrapping from 127 to 0. Index i is
// stored as i + 1 because 0 marks a free slot: px, at index 0, is stored as 1.
constexpr auto unitSlots = [] {
    std::array<std::uint8_t, unitSlotCount> slots{};
    for (std::size_t i = 0; i < std::size(unitFactors); ++i) {
        std::size_t slot = unitSlotOf(unitKeys[i]);
        while (slots[slot] != 0)
            slot = (slot + 1) % unitSlotCount;
        slots[slot] = static_cast<std::uint8_t>(i + 1);
    }
    return slots;
}();

// Besides the key length, this keeps the table less than half full. That keeps probing short and
// guarantees the empty slot at which findUnit stops for an unknown unit.
constexpr bool unitsFitTheirKeys() {
    for (const UnitFactor &u : unitFactors)
        if (u.unit.empty() || u.unit.size() > 8)
            return false;
    return std::size(unitFactors) < unitSlotCount / 2;
}
static_assert(unitsFitTheirKeys(), "a unit that its key does not hold, or a table too full");

// The unit that a dimension's unit names, without regard to ASCII case.
const UnitFactor *findUnit(std::string_view unit) {
    // Has to come before unitKey, which cannot hold a longer unit.
    if (unit.empty() || unit.size() > 8)
        return nullptr;
    const std::uint64_t key = unitKey(unit);
    for (std::size_t slot = unitSlotOf(key);; slot = (slot + 1) % unitSlotCount) {
        const std::uint8_t entry = unitSlots[slot];
        if (entry == 0)
            return nullptr;
        // The key alone does not tell "px" from "px" followed by a zero byte, since unused bytes
        // of a key are zero too; the length does.
        if (unitKeys[entry - 1] == key && unitFactors[entry - 1].unit.size() == unit.size())
            return &unitFactors[entry - 1];
    }
}

// The maths of one function's arguments. Every step consumes at least one
// component value, and nesting is bounded, so folding always ends.
class Folder {
public:
    Folder(const LengthContext &context, std::string &reason) : context_(context), reason_(reason) {}

    // Folds all arguments before looking at the name, then combines them. At least one argument
    // exists after argumentList succeeds, as an empty list fails there. The result is assigned
    // only on success.
    bool function(const ComponentValue &function, Quantity &out, int depth) {
        if (depth > maxDepth)
            return fail("maths nested too deeply");
        const std::string_view name = function.token.value();
        std::vector<Quantity> arguments;
        if (!argumentList(childrenOf(function, context_.rebuilt), arguments, depth))
            return false;
        if (equalsLower(name, "calc") || equalsLower(name, "-webkit-calc")) {
            if (arguments.size() != 1)
                return fail("calc() takes one expression");
            out = arguments[0];
            return true;
        }
        if (equalsLower(name, "min") || equalsLower(name, "max")) {
            const bool isMin = equalsLower(name, "min");
            return choose(arguments, isMin, out);
        }
        // When MIN is above MAX, MIN wins: clamp(40px, 20px, 30px) gives min(20, 30) = 20, then
        // max(40, 20) = 40px. Both steps go through choose, so all three arguments must be
        // comparable with each other.
        if (equalsLower(name, "clamp")) {
            if (arguments.size() != 3)
                return fail("clamp() takes three arguments");
            // clamp(MIN, VAL, MAX) is max(MIN, min(VAL, MAX)).
            Quantity upper;
            std::vector<Quantity> inner{arguments[1], arguments[2]};
            if (!choose(inner, true, upper))
                return false;
            std::vector<Quantity> outer{arguments[0], upper};
            return choose(outer, false, out);
        }
        return fail(std::string(name) + "() is not folded");
    }

private:
    // Functions and parentheses count towards the same limit, which bounds the recursion and with
    // it the stack.
    static constexpr int maxDepth = 32;

    // Keeps the first reason, which comes from the innermost failure, and drops later ones. A
    // reason that is not empty at the start is therefore kept as well. Returning false lets
    // callers write "return fail(...)".
    bool fail(std::string reason) {
        if (reason_.empty())
            reason_ = std::move(reason);
        return false;
    }

    // Comma-separated sums.
    bool argumentList(const ChildValues &values, std::vector<Quantity> &out, int depth) {
        std::size_t start = 0;
        // Runs one step past the last value, so that the end closes the final argument just as a
        // comma does. An empty argument, as in "min(1px,)" or "calc()", reaches sum with no items
        // and fails there.
        for (std::size_t i = 0; i <= values.size(); ++i) {
            if (i == values.size() || (values[i].kind == ComponentValue::Kind::Token &&
                                       values[i].token.type == TokenType::Comma)) {
                Quantity q;
                if (!sum(values, start, i, q, depth))
                    return false;
                out.push_back(q);
                start = i + 1;
            }
        }
        return true;
    }

    static bool isWhitespace(const ComponentValue &v) {
        return v.kind == ComponentValue::Kind::Token && v.token.type == TokenType::Whitespace;
    }
    static bool isDelim(const ComponentValue &v, char c) {
        return v.kind == ComponentValue::Kind::Token && v.token.type == TokenType::Delim &&
               v.token.value().size() == 1 && v.token.value()[0] == c;
    }

    // sum := product (ws ("+" | "-") ws product)*
    bool sum(const ChildValues &values, std::size_t begin, std::size_t end, Quantity &out, int depth) {
        struct Item {
            const ComponentValue *value;
            bool spaceBefore, spaceAfter;
        };
        // White space is taken out of the list but remembered on its neighbours, because it
        // matters around "+" and "-" and not around "*" and "/".
        std::vector<Item> items;
        items.reserve(end - begin);
        bool space = false;
        for (std::size_t i = begin; i < end; ++i) {
            if (isWhitespace(values[i])) {
                space = true;
                if (!items.empty())
                    items.back().spaceAfter = true;
                continue;
            }
            items.push_back({&values[i], space, false});
            space = false;
        }
        if (items.empty())
            return fail("empty maths expression");
        std::size_t i = 0;
        if (!product(items, i, out, depth))
            return false;
        // Folds from left to right into out: 10px - 4px + 1px is 6px, then 7px. After each
        // product, i stands on the next operator or at the end.
        while (i < items.size()) {
            const Item &op = items[i];
            const bool plus = isDelim(*op.value, '+');
            if (!plus && !isDelim(*op.value, '-'))
                return fail("a maths term without an operator");
            if (i + 1 >= items.size())
                return fail("an operator without a term");
            if (!op.spaceBefore || !op.spaceAfter)
                return fail("\"+\" and \"-\" need white space on both sides");
            ++i;
            Quantity right;
            if (!product(items, i, right, depth))
                return false;
            if (!add(out, right, plus ? 1.0 : -1.0))
                return false;
        }
        return true;
    }

    // Reads a term and all "*" and "/" that follow it, which gives them precedence over "+" and
    // "-". The caller makes sure that items[i] exists; on success i is at the first item that is
    // not part of the product.
    template <class Items> bool product(const Items &items, std::size_t &i, Quantity &out, int depth) {
        if (!value(*items[i].value, out, depth))
            return false;
        ++i;
        while (i < items.size()) {
            const bool times = isDelim(*items[i].value, '*');
            if (!times && !isDelim(*items[i].value, '/'))
                return true;
            ++i;
            Quantity right;
            if (i >= items.size())
                return fail("an operator without a term");
            if (!value(*items[i].value, right, depth))
                return false;
            ++i;
            if (times) {
                // Puts the dimension, if there is one, on the left: for 2 * 3px the two are
                // swapped and 3px is scaled by 2 to 6px. If right is still no plain number, both
                // were dimensions.
                if (out.kind == Kind::Number)
                    std::swap(out, right);
                if (right.kind != Kind::Number)
                    return fail("a product of two dimensions");
                scale(out, right.number);
            } else {
                if (right.kind != Kind::Number)
                    return fail("a division by a dimension");
                // Tested before the reciprocal is taken, which would otherwise be infinite.
                if (right.number == 0)
                    return fail("a division by zero");
                scale(out, 1 / right.number);
            }
        }
        return true;
    }

    // Folds one term. A nested function or parenthesis goes back into function or sum one level
    // deeper; a single token ends the recursion.
    bool value(const ComponentValue &v, Quantity &out, int depth) {
        switch (v.kind) {
        case ComponentValue::Kind::Function:
            // Refused before its arguments are read, so that the reason names the unknown function
            // rather than something inside it.
            if (!isMathFunction(v.token.value()))
                return fail(std::string(v.token.value()) + "() is not folded");
            return function(v, out, depth + 1);
        case ComponentValue::Kind::Block: {
            if (v.token.type != TokenType::LeftParen)
                return fail("a block inside maths");
            // The sum does not look at the depth itself, so parentheses are checked here; a
            // function is checked when it is entered.
            if (depth + 1 > maxDepth)
                return fail("maths nested too deeply");
            const ChildValues children = childrenOf(v, context_.rebuilt);
            return sum(children, 0, children.size(), out, depth + 1);
        }
        case ComponentValue::Kind::Token:
            break;
        }
        const Token &t = v.token;
        if (t.type == TokenType::Ident) {
            if (equalsLower(t.value(), "pi")) {
                out = number(std::numbers::pi);
                return true;
            }
            if (equalsLower(t.value(), "e")) {
                out = number(std::numbers::e);
                return true;
            }
            return fail("\"" + std::string(t.value()) + "\" in maths");
        }
        if (t.type == TokenType::Number || t.type == TokenType::Percentage || t.type == TokenType::Dimension) {
            // Numbers and percentages always convert, so a failure here means a dimension with a
            // unit that findUnit does not know.
            if (quantityOfToken(t, context_, out))
                return true;
            return fail("the unit \"" + std::string(t.unit()) + "\" does not convert");
        }
        return fail("an unexpected token in maths");
    }

    // Adds every part separately: (1em + 2px) + 3px keeps 1em and 5px side by side. Parts that a
    // kind does not use are zero, so all of them can be added whatever the kind.
    bool add(Quantity &left, const Quantity &right, double sign) {
        if (left.kind != right.kind)
            return fail("a sum of a number and a dimension");
        left.number += sign * right.number;
        left.px += sign * right.px;
        left.em += sign * right.em;
        left.percent += sign * right.percent;
        // Records that a unit took part, even if it cancels: after 1em - 1em the em part is 0 and
        // usesEm is still set.
        left.usesPx |= right.usesPx;
        left.usesEm |= right.usesEm;
        left.usesPercent |= right.usesPercent;
        return true;
    }

    // Multiplies all parts alike, which holds for a mixed length too: (1em + 4px) * 2 is 2em +
    // 8px.
    static void scale(Quantity &q, double factor) {
        q.number *= factor;
        q.px *= factor;
        q.em *= factor;
        q.percent *= factor;
    }

    // The one part a non-zero length has, for comparisons: 0 px, 1 em,
    // 2 %; -1 for a zero length (it compares with any unit), -2 for a mix.
    static int singlePart(const Quantity &q) {
        const bool px = q.px != 0, em = q.em != 0, percent = q.percent != 0;
        if (px + em + percent == 0)
            return -1;
        if (px + em + percent > 1)
            return -2;
        return px ? 0 : em ? 1 : 2;
    }
    // Numbers and angles compare by their number. A part of -1, when all lengths are zero, falls
    // through to px, which is then 0 as well.
    static double partValue(const Quantity &q, int part) {
        if (q.kind != Kind::Length)
            return q.number;
        return part == 1 ? q.em : part == 2 ? q.percent : q.px;
    }

    // Works in two passes: the first makes sure that all arguments have one kind and at most one
    // unit between them, the second compares. For min(0px, 2em) the shared part is em; 0px has 0
    // there, so it is chosen.
    bool choose(const std::vector<Quantity> &arguments, bool smallest, Quantity &out) {
        if (arguments.empty())
            return fail("min() or max() without arguments");
        int part = -1;
        for (const Quantity &q : arguments) {
            if (q.kind != arguments[0].kind)
                return fail("min() or max() over different kinds");
            if (q.kind != Kind::Length)
                continue;
            const int p = singlePart(q);
            if (p == -2 || (p >= 0 && part >= 0 && p != part))
                return fail("min() or max() over px, em and %, which depends on the element");
            if (p >= 0)
                part = p;
        }
        std::size_t best = 0;
        for (std::size_t i = 1; i < arguments.size(); ++i) {
            const double v = partValue(arguments[i], part), b = partValue(arguments[best], part);
            // The comparison is strict, so the earlier of two equal arguments is kept.
            if (smallest ? v < b : v > b)
                best = i;
        }
        out = arguments[best];
        return true;
    }

    // Held by reference: both must outlive the folder, which foldMath keeps as a local object.
    const LengthContext &context_;
    std::string &reason_;
};

} // namespace

// Resets out first, so that a failure leaves a plain zero number rather than an earlier value.
bool quantityOfToken(const Token &token, const LengthContext &context, Quantity &out) {
    out = Quantity{};
    if (token.type == TokenType::Number) {
        out.number = token.number;
        return true;
    }
    if (token.type == TokenType::Percentage) {
        out.kind = Kind::Length;
        out.percent = token.number;
        out.usesPercent = true;
        return true;
    }
    if (token.type != TokenType::Dimension)
        return false;
    const UnitFactor *found = findUnit(token.unit());
    if (!found)
        return false;
    {
        const UnitFactor &u = *found;
        // With the default context, 1.5rem is 24px, 50vw is 0.01 * 50 * 1280 = 640px and 10vmin is
        // 0.1 * 800 = 80px.
        const double n = token.number * u.factor;
        switch (u.base) {
        case UnitFactor::Px: out = pxLength(n); break;
        // Stays in em, as the element's font size is not in the context; rem can become px because
        // the root's is.
        case UnitFactor::Em:
            out.kind = Kind::Length;
            out.em = n;
            out.usesEm = true;
            break;
        case UnitFactor::RootEm: out = pxLength(n * context.rootFontSize); break;
        case UnitFactor::ViewWidth: out = pxLength(n * context.viewportWidth); break;
        case UnitFactor::ViewHeight: out = pxLength(n * context.viewportHeight); break;
        case UnitFactor::ViewMin: out = pxLength(n * std::min(context.viewportWidth, context.viewportHeight)); break;
        case UnitFactor::ViewMax: out = pxLength(n * std::max(context.viewportWidth, context.viewportHeight)); break;
        case UnitFactor::Degree:
            out.kind = Kind::Angle;
            out.number = n;
            break;
        }
        return true;
    }
}

// Has to agree with the names that Folder::function handles: a name missing here cannot be nested
// in other maths, even if it folds on its own.
bool isMathFunction(std::string_view name) {
    return equalsLower(name, "calc") || equalsLower(name, "-webkit-calc") || equalsLower(name, "min") ||
           equalsLower(name, "max") || equalsLower(name, "clamp");
}

// Starts at depth 0. The reason should be empty on entry, as the folder does not replace an
// existing one; out is written only on success.
bool foldMath(const ComponentValue &function, const LengthContext &context, Quantity &out, std::string &reason) {
    Folder folder(context, reason);
    return folder.function(function, out, 0);
}

// Every check comes before the first append, so a failure leaves the text as it was.
bool appendQuantity(std::string &out, const Quantity &q, std::string &reason) {
    // Refuses infinities and NaN as well as large values of either sign. Unlike the folder, it
    // replaces an earlier reason.
    const auto inRange = [&](double v) {
        if (std::isfinite(v) && std::fabs(v) <= largestWrittenNumber)
            return true;
        reason = "a number too large for the filter";
        return false;
    };
    switch (q.kind) {
    case Kind::Number:
        if (!inRange(q.number))
            return false;
        appendNumber(out, q.number);
        return true;
    case Kind::Angle:
        if (!inRange(q.number))
            return false;
        appendNumber(out, q.number);
        out += "deg";
        return true;
    case Kind::Length:
        break;
    }
    // Parts that come to zero as written count as unused: calc(1em - 1em +
    // 2px) is 2px, and a length that is written as 0 is "0px" whatever
    // its unit, so that lowering it again gives the same.
    const auto nonZero = [](double v) { return !(std::fabs(v) < 0.00005); };
    // NaN counts as non-zero, because its comparison is false and then negated; it is refused by
    // inRange instead of being written as 0.
    const bool px = nonZero(q.px), em = nonZero(q.em), percent = nonZero(q.percent);
    if (px + em + percent > 1) {
        reason = "a length that adds px, em and %, which depends on the element";
        return false;
    }
    // With no part left, the px value and the unit px are used, so 0em and 0% are both written as
    // "0px".
    const double v = em ? q.em : percent ? q.percent : q.px;
    if (!inRange(v))
        return false;
    appendNumber(out, v);
    out += em ? std::string_view("em") : percent ? std::string_view("%") : std::string_view("px");
    return true;
}

} // namespace orvocss::lower
