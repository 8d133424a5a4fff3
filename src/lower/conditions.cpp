// @media and @supports. Media conditions use the three-valued logic of
// Media Queries Level 4: a feature the browser does not know is "unknown",
// which "not" keeps unknown and which counts as false at the top.
#include "conditions.h"

#include "selector_lowering.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace orvocss::lower {

namespace {

// Used by the @media half. The @supports half works with plain bool, so there an unrecognised term
// is simply false and "not" makes it true.
enum class Truth { False, True, Unknown };

Truth negate(Truth t) { return t == Truth::Unknown ? t : t == Truth::True ? Truth::False : Truth::True; }

using Values = std::vector<const ComponentValue *>;

// For a Block or Function value, token is the opening token or holds the function's name, so the
// kind has to be tested before the token type says anything about the value itself.
bool isToken(const ComponentValue &v, TokenType type)
{
    return v.kind == ComponentValue::Kind::Token && v.token.type == type;
}

// The size test comes before the index, so an empty token value is not read out of range.
bool isDelim(const ComponentValue &v, char c)
{
    return isToken(v, TokenType::Delim) && v.token.value().size() == 1 && v.token.value()[0] == c;
}

// Blocks opened by "[" or "{" fail here, since the block's token is the one that opened it.
bool isParenBlock(const ComponentValue &v)
{
    return v.kind == ComponentValue::Kind::Block && v.token.type == TokenType::LeftParen;
}

// Changes A to Z alone, whatever the locale. Bytes of non-ASCII characters pass through, which
// fits CSS keywords being case-insensitive in the ASCII range.
std::string lowerAscii(std::string_view s)
{
    std::string out(s);
    for (char &c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return out;
}

// Only the token is lowered, so word must be given in lower case or it cannot match.
bool isIdent(const ComponentValue &v, std::string_view word)
{
    return isToken(v, TokenType::Ident) && lowerAscii(v.token.value()) == word;
}

// The result points into values and must not outlive it. Blanks are dropped at this level only:
// children of a block keep theirs, and term() and supportsTerm() call this again when they step
// inside.
Values nonBlank(const ComponentValues &values)
{
    Values out;
    out.reserve(values.size());
    for (const auto &v : values)
        if (!isToken(v, TokenType::Whitespace)) out.push_back(&v);
    return out;
}

// ---------------------------------------------------------------- @media

class MediaEvaluator {
public:
    // Keeps a reference to options, so the evaluator must not outlive them.
    explicit MediaEvaluator(const LowerOptions &options) : o_(options) {}

    // One query of the comma list, blanks removed. A leading identifier means the form with a
    // media type ("not screen and (color)"), and anything else is a bare condition. The result may
    // be Unknown from the bare form, and the caller accepts nothing but True.
    Truth query(const Values &q) const
    {
        // Comes from a stray comma: "screen," holds a second, empty query, which adds no match and
        // leaves the first one's result alone.
        if (q.empty()) return Truth::False;
        std::size_t i = 0;
        bool negated = false;
        if (isToken(*q[0], TokenType::Ident) && !isParenBlock(*q[0])) {
            const std::string first = lowerAscii(q[0]->token.value());
            if (first == "not" || first == "only") {
                // "not" and "only" are modifiers just when a media type follows. "only" has no
                // meaning before a bracket, so "only (color)" does not match.
                if (q.size() < 2 || !isToken(*q[1], TokenType::Ident)) {
                    // "not (condition)" is a condition.
                    if (first == "not") return condition(q, 0);
                    return Truth::False;
                }
                negated = first == "not";
                i = 1;
            }
            // q[i] is an identifier here: either q[0], tested above, or q[1] after a modifier.
            Truth type = mediaType(lowerAscii(q[i]->token.value()));
            ++i;
            if (i < q.size()) {
                if (!isIdent(*q[i], "and") || i + 1 >= q.size()) return Truth::False;
                // "or" is refused after a media type, so "screen and (color) or (hover)" is False
                // as a whole and needs brackets around the "or" part.
                const Truth rest = condition(q, i + 1, false);
                type = conjoin(type, rest);
            }
            // "not" covers type and condition together, so they are joined first. On a screen,
            // "not print and (foo)" is False and Unknown, which is False, and negates to True;
            // "not screen and (foo)" is True and Unknown, which stays Unknown and does not match.
            if (type == Truth::Unknown) return Truth::False;
            return negated ? negate(type) : type;
        }
        return condition(q, 0);
    }

private:
    // False wins over Unknown, because the unknown side could not rescue the result. Unknown in
    // turn wins over True.
    static Truth conjoin(Truth a, Truth b)
    {
        if (a == Truth::False || b == Truth::False) return Truth::False;
        if (a == Truth::Unknown || b == Truth::Unknown) return Truth::Unknown;
        return Truth::True;
    }

    // The mirror of conjoin: one True settles it, so "(foo) or (color)" holds although foo is
    // unknown.
    static Truth disjoin(Truth a, Truth b)
    {
        if (a == Truth::True || b == Truth::True) return Truth::True;
        if (a == Truth::Unknown || b == Truth::Unknown) return Truth::Unknown;
        return Truth::False;
    }

    // Unlisted types such as "tv" are False, not Unknown, so "not tv" matches.
    Truth mediaType(const std::string &type) const
    {
        if (type == "all") return Truth::True;
        if (type == "screen") return o_.medium == Medium::Screen ? Truth::True : Truth::False;
        if (type == "print") return o_.medium == Medium::Print ? Truth::True : Truth::False;
        return Truth::False;
    }

    // A condition from q[i] to the end: "not" term, or terms joined by one
    // of "and" / "or" (mixing them needs brackets).
    Truth condition(const Values &q, std::size_t i, bool allowOr = true) const
    {
        if (i >= q.size()) return Truth::False;
        if (isIdent(*q[i], "not")) {
            // "not" takes exactly one term and nothing after it. "not (color) and (hover)" is
            // refused and needs brackets.
            if (i + 2 != q.size()) return Truth::False;
            return negate(term(*q[i + 1]));
        }
        Truth result = term(*q[i]);
        std::string joiner;
        // i stands on a joiner and i + 1 on its term, hence the step of two. A joiner with no term
        // after it makes the whole condition False.
        for (i = i + 1; i < q.size(); i += 2) {
            if (!isToken(*q[i], TokenType::Ident) || i + 1 >= q.size()) return Truth::False;
            const std::string word = lowerAscii(q[i]->token.value());
            // joiner is empty until the first word is read and then fixes it for the rest. With a
            // single joiner throughout, working from left to right gives the same result as any
            // grouping.
            if ((word != "and" && word != "or") || (!joiner.empty() && joiner != word) ||
                (word == "or" && !allowOr))
                return Truth::False;
            joiner = word;
            const Truth next = term(*q[i + 1]);
            result = word == "and" ? conjoin(result, next) : disjoin(result, next);
        }
        return result;
    }

    Truth term(const ComponentValue &v) const
    {
        if (!isParenBlock(v)) return Truth::Unknown; // general enclosed
        const Values inner = nonBlank(v.children);
        // "()" is treated like an unrecognised term, so "not ()" does not match either.
        if (inner.empty()) return Truth::Unknown;
        // A bracket or "not" in front means a nested condition, where "or" is allowed again even
        // if the outer level refused it. The recursion is as deep as the brackets.
        if (isParenBlock(*inner[0]) || isIdent(*inner[0], "not")) return condition(inner, 0);
        return feature(inner);
    }

    // A length, resolution or ratio in the feature's own unit (px, dppx).
    std::optional<double> number(const Values &q, std::size_t &i) const
    {
        // On success i is moved past what was read. The callers compare it with q.size()
        // afterwards, which is how "(width: 1px 2px)" is refused.
        if (i >= q.size()) return std::nullopt;
        const Token &t = q[i]->token;
        if (q[i]->kind != ComponentValue::Kind::Token) return std::nullopt;
        if (t.type == TokenType::Number) {
            double value = t.number;
            ++i;
            // A ratio is three tokens: "16/9" gives 16 / 9, about 1.778, and moves i by three in
            // all. A number without a slash is returned as it is, so "(aspect-ratio: 2)" means
            // 2/1.
            if (i + 1 < q.size() && isDelim(*q[i], '/') && isToken(*q[i + 1], TokenType::Number)) {
                const double d = q[i + 1]->token.number;
                i += 2;
                // A ratio over zero has no finite value, so it yields no number and the feature
                // around it becomes False.
                if (d == 0) return std::nullopt;
                value /= d;
            }
            return value;
        }
        if (t.type != TokenType::Dimension) return std::nullopt;
        ++i;
        const std::string unit = lowerAscii(t.unit());
        // Factors to px at 96 px to the inch. The unit is already in lower case, so the quarter
        // millimetre Q appears as "q": 101.6 of them make an inch. With 2.54cm the product is 96
        // px.
        static constexpr std::array<std::pair<std::string_view, double>, 9> absolute = {{
            {"px", 1}, {"in", 96}, {"cm", 96 / 2.54}, {"mm", 96 / 25.4}, {"q", 96 / 101.6},
            {"pt", 96.0 / 72}, {"pc", 16}, {"dppx", 1}, {"x", 1},
        }};
        for (const auto &[name, factor] : absolute)
            if (unit == name) return t.number * factor;
        // A media query has no element to take a font size from, so em and rem are the same here.
        // With a rootFontSize of 16, 48em is 768 px.
        if (unit == "em" || unit == "rem") return t.number * o_.rootFontSize;
        if (unit == "vw") return t.number * o_.viewportWidth / 100;
        if (unit == "vh") return t.number * o_.viewportHeight / 100;
        if (unit == "vmin") return t.number * std::min(o_.viewportWidth, o_.viewportHeight) / 100;
        if (unit == "vmax") return t.number * std::max(o_.viewportWidth, o_.viewportHeight) / 100;
        // Resolutions are brought to dppx, where 96dpi is 1. For dpcm the factor 2.54 first turns
        // dots per centimetre into dots per inch.
        if (unit == "dpi") return t.number / 96;
        if (unit == "dpcm") return t.number * 2.54 / 96;
        return std::nullopt;
    }

    // The feature's value: a number, or a keyword.
    struct FeatureValue {
        // Stays false for a name valueOf() does not list, which feature() turns into Unknown.
        bool known = false;
        double number = 0;
        // Empty for numeric features, and code elsewhere tells the two sorts apart by that. The
        // views refer to string literals, so they stay valid after valueOf() returns.
        std::string_view keyword; // for discrete features
    };

    // The fixed picture of the browser that queries are tested against. It expects a lower-case
    // name with any min- or max- prefix already removed. A new discrete feature needs a non-empty
    // keyword, or it would be taken for a number.
    FeatureValue valueOf(std::string_view name) const
    {
        const bool screen = o_.medium == Medium::Screen;
        const double w = o_.viewportWidth, h = o_.viewportHeight;
        auto num = [](double v) { return FeatureValue{true, v, {}}; };
        auto word = [](std::string_view k) { return FeatureValue{true, 0, k}; };
        if (name == "width" || name == "device-width") return num(w);
        if (name == "height" || name == "device-height") return num(h);
        // A viewport of no height gives 0 and avoids the division. 1280 by 720 gives about 1.778,
        // which matches "(aspect-ratio: 16/9)" within the tolerance of compare().
        if (name == "aspect-ratio" || name == "device-aspect-ratio") return num(h > 0 ? w / h : 0);
        if (name == "resolution" || name == "device-pixel-ratio" || name == "-webkit-device-pixel-ratio")
            return num(1);
        if (name == "color") return num(8);
        if (name == "color-index" || name == "monochrome" || name == "grid") return num(0);
        // A square viewport counts as portrait.
        if (name == "orientation") return word(h >= w ? "portrait" : "landscape");
        if (name == "prefers-color-scheme") return word("light");
        if (name == "prefers-reduced-motion" || name == "prefers-contrast" ||
            name == "prefers-reduced-transparency" || name == "prefers-reduced-data")
            return word("no-preference");
        if (name == "hover" || name == "any-hover") return word(screen ? "hover" : "none");
        if (name == "pointer" || name == "any-pointer") return word(screen ? "fine" : "none");
        if (name == "update") return word(screen ? "fast" : "none");
        if (name == "scan") return word("progressive");
        if (name == "display-mode") return word("browser");
        if (name == "forced-colors" || name == "inverted-colors") return word("none");
        if (name == "scripting") return word("enabled");
        if (name == "dynamic-range" || name == "video-dynamic-range") return word("standard");
        if (name == "color-gamut") return word("srgb");
        if (name == "overflow-block") return word(screen ? "scroll" : "paged");
        if (name == "overflow-inline") return word(screen ? "scroll" : "none");
        return {};
    }

    // Decides the form without a value: "(color)" holds because its number is 8, "(grid)" fails at
    // 0, and "(hover)" fails in print, where its keyword is "none".
    static bool falsy(const FeatureValue &v)
    {
        return v.keyword.empty() ? v.number == 0 : (v.keyword == "none" || v.keyword == "no-preference");
    }

    // The comparison operators are the literals "<", "<=", ">", ">=" and "=".
    static Truth compare(double actual, std::string_view op, double wanted)
    {
        // Unit conversion leaves rounding errors, so values this close count as equal. The strict
        // operators shift the limit the other way, so a value equal to the limit passes "<=" and
        // not "<".
        const double eps = 1e-9;
        bool r = false;
        if (op == "=") r = std::fabs(actual - wanted) < eps;
        else if (op == "<") r = actual < wanted - eps;
        else if (op == "<=") r = actual <= wanted + eps;
        else if (op == ">") r = actual > wanted + eps;
        else if (op == ">=") r = actual >= wanted - eps;
        return r ? Truth::True : Truth::False;
    }

    // Turns an operator round for swapped sides: "400px <= width" becomes "width >= 400px". "="
    // reads the same both ways.
    static std::string_view flip(std::string_view op)
    {
        if (op == "<") return ">";
        if (op == "<=") return ">=";
        if (op == ">") return "<";
        if (op == ">=") return "<=";
        return op;
    }

    // A comparison operator at q[i] ("<", "<=", ">", ">=", "="), or none.
    static std::optional<std::string_view> op(const Values &q, std::size_t &i)
    {
        if (i >= q.size()) return std::nullopt;
        // i moves only when an operator is found, so after a failure the caller's position is
        // unchanged.
        if (isDelim(*q[i], '=')) {
            ++i;
            return "=";
        }
        for (const std::string_view one : {"<", ">"})
            if (isDelim(*q[i], one[0])) {
                ++i;
                // "<=" arrives as two delimiter tokens, so the "=" is looked for separately after
                // the angle sign.
                if (i < q.size() && isDelim(*q[i], '=')) {
                    ++i;
                    return one == "<" ? "<=" : ">=";
                }
                return one;
            }
        return std::nullopt;
    }

    Truth feature(const Values &q) const
    {
        // "(name)" or "(name: value)".
        if (isToken(*q[0], TokenType::Ident) && (q.size() == 1 || isToken(*q[1], TokenType::Colon))) {
            std::string name = lowerAscii(q[0]->token.value());
            std::string_view comparison = "=";
            // "min-width" becomes "width" with ">=". For "-webkit-min-device-pixel-ratio" the
            // vendor part is cut off with the prefix and put back, giving
            // "-webkit-device-pixel-ratio", the name valueOf() lists. The break keeps a second
            // prefix from being removed.
            for (const std::string_view prefix : {"min-", "max-", "-webkit-min-", "-webkit-max-"}) {
                if (name.starts_with(prefix)) {
                    comparison = prefix.find("min") != std::string_view::npos ? ">=" : "<=";
                    name = name.substr(prefix.size());
                    if (prefix[0] == '-') name = "-webkit-" + name;
                    break;
                }
            }
            const FeatureValue actual = valueOf(name);
            if (!actual.known) return Truth::Unknown;
            // A min- or max- name needs a value, so "(min-width)" is False while "(width)" holds
            // for a viewport wider than zero.
            if (q.size() == 1) return comparison == "=" && !falsy(actual) ? Truth::True : Truth::False;
            std::size_t i = 2;
            if (!actual.keyword.empty()) {
                // Keywords have no order, so "(min-orientation: portrait)" is False, as is a value
                // of more than one token.
                if (i + 1 != q.size() || !isToken(*q[i], TokenType::Ident) || comparison != "=") return Truth::False;
                return lowerAscii(q[i]->token.value()) == actual.keyword ? Truth::True : Truth::False;
            }
            const auto wanted = number(q, i);
            if (!wanted || i != q.size()) return Truth::False;
            return compare(actual.number, comparison, *wanted);
        }
        // The range forms: "name op value", "value op name",
        // "value op name op value".
        std::size_t i = 0;
        std::optional<double> left;
        std::optional<std::string_view> leftOp;
        // A value in front must be followed by an operator. number() and op() share i, so the
        // order of these two calls is the order of the tokens.
        if (!isToken(*q[0], TokenType::Ident)) {
            left = number(q, i);
            leftOp = op(q, i);
            if (!left || !leftOp) return Truth::False;
        }
        if (i >= q.size() || !isToken(*q[i], TokenType::Ident)) return Truth::False;
        // Prefixes are not removed in the range forms, so "(min-width > 1px)" asks for an unlisted
        // feature and is Unknown.
        const FeatureValue actual = valueOf(lowerAscii(q[i]->token.value()));
        ++i;
        if (!actual.known) return Truth::Unknown;
        if (!actual.keyword.empty()) return Truth::False;
        Truth result = Truth::True;
        // For "400px <= width <= 700px" at a width of 800, the left part is 800 >= 400, True, and
        // the right part below is 800 <= 700, False, so the range is False.
        if (left) result = compare(actual.number, flip(*leftOp), *left);
        if (i < q.size()) {
            const auto rightOp = op(q, i);
            const auto right = number(q, i);
            if (!rightOp || !right || i != q.size()) return Truth::False;
            result = conjoin(result, compare(actual.number, *rightOp, *right));
        } else if (!left) {
            return Truth::False;
        }
        return result;
    }

    const LowerOptions &o_;
};

// ------------------------------------------------------------- @supports

// Standard properties that current browsers implement (sorted).
constexpr std::string_view kKnownProperties[] = {
    "accent-color", "align-content", "align-items", "align-self", "all", "animation", "animation-delay",
    "animation-direction", "animation-duration", "animation-fill-mode", "animation-iteration-count",
    "animation-name", "animation-play-state", "animation-timing-function", "appearance", "aspect-ratio",
    "backdrop-filter", "backface-visibility", "background", "background-attachment", "background-blend-mode",
    "background-clip", "background-color", "background-image", "background-origin", "background-position",
    "background-position-x", "background-position-y", "background-repeat", "background-size", "block-size",
    "border", "border-block", "border-block-color", "border-block-end", "border-block-end-color",
    "border-block-end-style", "border-block-end-width", "border-block-start", "border-block-start-color",
    "border-block-start-style", "border-block-start-width", "border-block-style", "border-block-width",
    "border-bottom", "border-bottom-color", "border-bottom-left-radius", "border-bottom-right-radius",
    "border-bottom-style", "border-bottom-width", "border-collapse", "border-color", "border-end-end-radius",
    "border-end-start-radius", "border-image", "border-inline", "border-inline-color", "border-inline-end",
    "border-inline-end-color", "border-inline-end-style", "border-inline-end-width", "border-inline-start",
    "border-inline-start-color", "border-inline-start-style", "border-inline-start-width",
    "border-inline-style", "border-inline-width", "border-left", "border-left-color", "border-left-style",
    "border-left-width", "border-radius", "border-right", "border-right-color", "border-right-style",
    "border-right-width", "border-spacing", "border-start-end-radius", "border-start-start-radius",
    "border-style", "border-top", "border-top-color", "border-top-left-radius", "border-top-right-radius",
    "border-top-style", "border-top-width", "border-width", "bottom", "box-decoration-break", "box-shadow",
    "box-sizing", "break-after", "break-before", "break-inside", "caption-side", "caret-color", "clear",
    "clip", "clip-path", "color", "color-scheme", "column-count", "column-fill", "column-gap",
    "column-rule", "column-span", "column-width", "columns", "contain", "container", "container-name",
    "container-type", "content", "content-visibility", "counter-increment", "counter-reset", "counter-set",
    "cursor", "direction", "display", "empty-cells", "fill", "filter", "flex", "flex-basis",
    "flex-direction", "flex-flow", "flex-grow", "flex-shrink", "flex-wrap", "float", "font",
    "font-family", "font-feature-settings", "font-kerning", "font-optical-sizing", "font-size",
    "font-size-adjust", "font-stretch", "font-style", "font-synthesis", "font-variant",
    "font-variant-caps", "font-variant-ligatures", "font-variant-numeric", "font-variation-settings",
    "font-weight", "gap", "grid", "grid-area", "grid-auto-columns", "grid-auto-flow", "grid-auto-rows",
    "grid-column", "grid-column-end", "grid-column-start", "grid-row", "grid-row-end", "grid-row-start",
    "grid-template", "grid-template-areas", "grid-template-columns", "grid-template-rows", "height",
    "hyphens", "image-rendering", "inline-size", "inset", "inset-block", "inset-block-end",
    "inset-block-start", "inset-inline", "inset-inline-end", "inset-inline-start", "isolation",
    "justify-content", "justify-items", "justify-self", "left", "letter-spacing", "line-break",
    "line-height", "list-style", "list-style-image", "list-style-position", "list-style-type", "margin",
    "margin-block", "margin-block-end", "margin-block-start", "margin-bottom", "margin-inline",
    "margin-inline-end", "margin-inline-start", "margin-left", "margin-right", "margin-top", "mask",
    "max-block-size", "max-height", "max-inline-size", "max-width", "min-block-size", "min-height",
    "min-inline-size", "min-width", "mix-blend-mode", "object-fit", "object-position", "opacity", "order",
    "orphans", "outline", "outline-color", "outline-offset", "outline-style", "outline-width", "overflow",
    "overflow-wrap", "overflow-x", "overflow-y", "overscroll-behavior", "padding", "padding-block",
    "padding-block-end", "padding-block-start", "padding-bottom", "padding-inline", "padding-inline-end",
    "padding-inline-start", "padding-left", "padding-right", "padding-top", "page-break-after",
    "page-break-before", "page-break-inside", "perspective", "place-content", "place-items", "place-self",
    "pointer-events", "position", "quotes", "resize", "right", "rotate", "row-gap", "scale",
    "scroll-behavior", "scroll-margin", "scroll-padding", "scroll-snap-align", "scroll-snap-type",
    "scrollbar-gutter", "stroke", "tab-size", "table-layout", "text-align", "text-align-last",
    "text-decoration", "text-decoration-color", "text-decoration-line", "text-decoration-style",
    "text-decoration-thickness", "text-indent", "text-overflow", "text-rendering", "text-shadow",
    "text-size-adjust", "text-transform", "text-underline-offset", "top", "touch-action", "transform",
    "transform-origin", "transform-style", "transition", "transition-delay", "transition-duration",
    "transition-property", "transition-timing-function", "translate", "unicode-bidi", "user-select",
    "vertical-align", "visibility", "white-space", "widows", "width", "will-change", "word-break",
    "word-spacing", "word-wrap", "writing-mode", "z-index",
};
// isSupportedDeclaration() searches the table by halves, which needs this order; a name added in
// the wrong place stops the build. The hyphen sorts before letters, so "column-width" comes before
// "columns".
static_assert(std::is_sorted(std::begin(kKnownProperties), std::end(kKnownProperties)));

// Looks for words with the prefixes of other engines, at any depth, in identifiers and function
// names. "-webkit-" is not among them, so "-webkit-box" passes where "-moz-box" does not.
bool hasForeignVendorWord(const ComponentValues &values)
{
    for (const auto &v : values) {
        if ((isToken(v, TokenType::Ident) || v.kind == ComponentValue::Kind::Function)) {
            const std::string word = lowerAscii(v.token.value());
            if (word.rfind("-moz-", 0) == 0 || word.rfind("-ms-", 0) == 0 || word.rfind("-o-", 0) == 0) return true;
        }
        // Functions and blocks carry children, so a word inside "calc()" or brackets is found as
        // well.
        if (v.kind != ComponentValue::Kind::Token && hasForeignVendorWord(v.children)) return true;
    }
    return false;
}

// Declared ahead because it and supportsCondition() call each other for nested brackets.
bool supportsTerm(const ComponentValue &v);

// Follows the same joiner rules as MediaEvaluator::condition(), but with two values. An empty
// condition is false.
bool supportsCondition(const Values &q)
{
    if (q.empty()) return false;
    if (isIdent(*q[0], "not")) return q.size() == 2 && !supportsTerm(*q[1]);
    bool result = supportsTerm(*q[0]);
    std::string joiner;
    for (std::size_t i = 1; i < q.size(); i += 2) {
        if (!isToken(*q[i], TokenType::Ident) || i + 1 >= q.size()) return false;
        const std::string word = lowerAscii(q[i]->token.value());
        if ((word != "and" && word != "or") || (!joiner.empty() && joiner != word)) return false;
        joiner = word;
        // Evaluated before joining, and the loop goes on whatever the result, so a malformed tail
        // such as "(display: grid) or" is still noticed and makes the condition false.
        const bool next = supportsTerm(*q[i + 1]);
        result = word == "and" ? (result && next) : (result || next);
    }
    return result;
}

bool supportsTerm(const ComponentValue &v)
{
    if (v.kind == ComponentValue::Kind::Function) {
        // "selector()" is the one function understood; another one is false, and true under "not".
        if (lowerAscii(v.token.value()) != "selector") return false;
        // A selector counts as supported when lowering it reports no error, so the answer follows
        // what lowerSelectorList() can handle.
        return lowerSelectorList(v.children, {}, false).error.empty() && !hasForeignVendorWord(v.children);
    }
    if (!isParenBlock(v)) return false;
    const Values inner = nonBlank(v.children);
    if (inner.empty()) return false;
    // A declaration starts with a property name, so a bracket, "not" or a function in front can
    // only be a nested condition, as in "((display: grid) and (gap: 1px))".
    if (isParenBlock(*inner[0]) || isIdent(*inner[0], "not") || inner[0]->kind == ComponentValue::Kind::Function)
        return supportsCondition(inner);
    Declaration declaration;
    // The children go in with their blanks; inner served just to choose the case.
    if (!parseDeclaration(v.children, declaration)) return false;
    return isSupportedDeclaration(declaration.name, declaration.value());
}

} // namespace

// True if at least one query of the comma list is True. Commas inside brackets belong to the
// children of a block and do not split the list.
bool mediaQueryListMatches(const ComponentValues &prelude, const LowerOptions &options)
{
    MediaEvaluator evaluator(options);
    Values query;
    query.reserve(prelude.size());
    bool any = false, empty = true;
    auto flush = [&]() {
        // The one place where Unknown from a bare condition turns into no match: "(foo)" and "not
        // (foo)" both fail here.
        if (evaluator.query(query) == Truth::True) any = true;
        query.clear();
    };
    for (const auto &v : prelude) {
        if (isToken(v, TokenType::Whitespace)) continue;
        empty = false;
        if (isToken(v, TokenType::Comma)) {
            flush();
            continue;
        }
        query.push_back(&v);
    }
    // "@media {}" without a query applies everywhere. This differs from an empty query between
    // commas, so it is tested before the last flush, which would make it false.
    if (empty) return true;
    // The last query has no comma after it to end it.
    flush();
    return any;
}

// An empty prelude is false here, unlike in mediaQueryListMatches(). The temporary list of
// pointers lasts until the call returns.
bool supportsConditionHolds(const ComponentValues &prelude) { return supportsCondition(nonBlank(prelude)); }

bool isSupportedDeclaration(std::string_view property, const ComponentValues &value)
{
    // Custom properties accept whatever value they are given, even a blank one, so they are
    // answered before the value is looked at.
    if (property.rfind("--", 0) == 0) return true;
    const std::string name = lowerAscii(property);
    bool blank = true;
    for (const auto &v : value)
        if (!isToken(v, TokenType::Whitespace)) blank = false;
    // Tested before the name, so a "-webkit-" property with a "-moz-" value is refused too.
    if (blank || hasForeignVendorWord(value)) return false;
    if (name.rfind("-webkit-", 0) == 0) return true;
    // The table is in lower case, hence the lowered name: "DISPLAY" is found as "display". The
    // value has no further part in the answer.
    return std::binary_search(std::begin(kKnownProperties), std::end(kKnownProperties), std::string_view(name));
}

} // namespace orvocss::lower
