// Selector lists into plain selectors. A compound that holds :is(...) or
// "&" stands for several alternatives; each alternative is a complex
// selector whose last compound the rest of the compound joins. Complex
// arguments (":is(.a .b).c") put their ancestors in front: ".a .b.c".
#include "selector_lowering.h"

#include <algorithm>
#include <cctype>
#include <span>

namespace orvocss::lower {

namespace {

struct Compound {
    std::string type; // type or universal selector, may be empty
    std::string rest; // ids, classes, attributes, pseudo-classes and -elements
};

// A complex selector as the canonical text of all compounds but the last
// (each followed by its combinator), and the last compound, which the
// rest of a compound may still extend. An empty one has no compound yet.
struct Complex {
    std::string ancestors;
    Compound last;
    bool empty = false;
};

using Alternatives = std::vector<Complex>;

struct Failure {
    std::string reason;
};

bool isToken(const ComponentValue &v, TokenType type)
{
    return v.kind == ComponentValue::Kind::Token && v.token.type == type;
}

bool isDelim(const ComponentValue &v, char c)
{
    return isToken(v, TokenType::Delim) && v.token.value().size() == 1 && v.token.value()[0] == c;
}

std::string lowerAscii(std::string s)
{
    for (char &c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return s;
}

std::string serializeTrimmed(const ComponentValues &values)
{
    std::size_t first = 0, last = values.size();
    while (first < last && isToken(values[first], TokenType::Whitespace)) ++first;
    while (last > first && isToken(values[last - 1], TokenType::Whitespace)) --last;
    return serialize(ComponentValues(values.begin() + static_cast<std::ptrdiff_t>(first),
                                     values.begin() + static_cast<std::ptrdiff_t>(last)));
}

// Joins the type selectors of two compounds for one element; false when
// they can match no element together.
bool joinType(std::string &into, const std::string &type)
{
    if (type.empty() || type == into) return true;
    if (into.empty() || into == "*") {
        into = type;
        return true;
    }
    if (type == "*") return true;
    return lowerAscii(into) == lowerAscii(type);
}

bool mergeCompound(Compound &into, const Compound &other)
{
    if (!joinType(into.type, other.type)) return false;
    into.rest += other.rest;
    return true;
}

void appendText(std::string &out, const Compound &compound)
{
    out += compound.type;
    out += compound.rest;
    if (compound.type.empty() && compound.rest.empty()) out += '*';
}

// a's last compound joined with the whole of b (b's ancestors first); when
// both have ancestors, b's follow a's as descendants.
bool mergeInto(const Complex &a, const Complex &b, Complex &out)
{
    out = Complex{};
    out.ancestors = a.ancestors;
    if (!out.ancestors.empty() && !b.ancestors.empty()) out.ancestors.back() = ' ';
    out.ancestors += b.ancestors;
    out.last = a.last;
    return mergeCompound(out.last, b.last);
}

Complex join(Complex a, char combinator, Complex b)
{
    if (a.empty) return b;
    appendText(a.ancestors, a.last);
    a.ancestors += combinator;
    a.ancestors += b.ancestors;
    a.last = std::move(b.last);
    return a;
}

std::string toText(const Complex &c)
{
    std::string out;
    out.reserve(c.ancestors.size() + c.last.type.size() + c.last.rest.size() + 1);
    out += c.ancestors;
    appendText(out, c.last);
    return out;
}

bool containsAmpersand(std::span<const ComponentValue> values)
{
    for (const auto &v : values) {
        if (isDelim(v, '&')) return true;
        if (v.kind != ComponentValue::Kind::Token && containsAmpersand(v.children)) return true;
    }
    return false;
}

class SelectorExpander {
public:
    SelectorExpander(const std::vector<std::string> &parents, bool hasParents)
        : parentTexts_(parents), hasParents_(hasParents)
    {
    }

    // The selector list in values; forgiving lists (the arguments of :is)
    // leave out invalid selectors instead of failing.
    Failure expandList(const ComponentValues &values, bool relative, bool forgiving, Alternatives &out)
    {
        std::size_t start = 0;
        auto flush = [&](std::size_t end) -> Failure {
            // expandComplex adds to out only when it succeeds.
            Failure f = expandComplex(std::span<const ComponentValue>(values.data() + start, end - start), relative, out);
            start = end + 1;
            if (!f.reason.empty()) {
                if (forgiving) return {};
                return f;
            }
            if (out.size() > kMaxSelectorExpansion) return {"it expands to more than 256 selectors"};
            return {};
        };
        for (std::size_t i = 0; i < values.size(); ++i)
            if (isToken(values[i], TokenType::Comma))
                if (Failure f = flush(i); !f.reason.empty()) return f;
        return flush(values.size());
    }

    Failure expandComplex(std::span<const ComponentValue> piece, bool relative, Alternatives &out)
    {
        // The compounds: runs of the piece that white space and
        // combinators separate.
        std::vector<std::span<const ComponentValue>> parts;
        parts.reserve(piece.size());
        std::string combinators;
        std::size_t currentStart = 0, currentSize = 0;
        char pending = 0, leading = 0;
        bool space = false;
        auto endCurrent = [&]() {
            parts.push_back(piece.subspan(currentStart, currentSize));
            currentSize = 0;
        };
        for (std::size_t i = 0; i < piece.size(); ++i) {
            const ComponentValue &v = piece[i];
            if (isToken(v, TokenType::Whitespace)) {
                space = true;
                continue;
            }
            if (isDelim(v, '>') || isDelim(v, '+') || isDelim(v, '~')) {
                const char c = v.token.value()[0];
                if (currentSize > 0) endCurrent();
                if (pending || (parts.empty() && leading)) return {"two combinators in a row"};
                if (parts.empty()) leading = c;
                else pending = c;
                space = false;
                continue;
            }
            if (currentSize == 0) {
                if (!parts.empty()) {
                    combinators += pending ? pending : ' ';
                    pending = 0;
                }
            } else if (space) {
                endCurrent();
                combinators += ' ';
            }
            space = false;
            if (currentSize == 0) currentStart = i;
            ++currentSize;
        }
        if (currentSize > 0) endCurrent();
        if (pending) return {"a combinator ends the selector"};
        if (parts.empty()) return {"an empty selector"};
        const bool implicitParent = relative && !containsAmpersand(piece);
        if (leading && !implicitParent) return {"a combinator begins the selector"};

        Alternatives result;
        if (implicitParent) result = parents();
        else result.push_back(Complex{{}, {}, true});
        Alternatives alts; // of one compound at a time
        for (std::size_t k = 0; k < parts.size(); ++k) {
            if (Failure f = expandCompound(parts[k], alts); !f.reason.empty()) return f;
            const char combinator = k == 0 ? (leading ? leading : ' ') : combinators[k - 1];
            if (result.size() == 1 && alts.size() == 1) {
                // The usual case, one alternative on each side: joined in place.
                result.front() = join(std::move(result.front()), combinator, std::move(alts.front()));
                continue;
            }
            Alternatives next;
            // Each r is copied for all but its last join, which takes it.
            for (auto &r : result)
                for (std::size_t j = 0; j < alts.size(); ++j) {
                    next.push_back(j + 1 < alts.size() ? join(r, combinator, alts[j])
                                                       : join(std::move(r), combinator, alts[j]));
                    if (next.size() > kMaxSelectorExpansion) return {"it expands to more than 256 selectors"};
                }
            result = std::move(next);
        }
        out.insert(out.end(), std::make_move_iterator(result.begin()), std::make_move_iterator(result.end()));
        return {};
    }

private:
    static void appendRest(Alternatives &alts, const std::string &text)
    {
        for (auto &a : alts) a.last.rest += text;
    }

    // prefix and the identifier name, written into each alternative's rest.
    static void appendName(Alternatives &alts, std::string_view prefix, std::string_view name)
    {
        for (auto &a : alts) {
            a.last.rest += prefix;
            serializeIdentifier(a.last.rest, name);
        }
    }

    static void setType(Alternatives &alts, const std::string &type)
    {
        Alternatives kept;
        for (auto &a : alts)
            if (joinType(a.last.type, type)) kept.push_back(std::move(a));
        alts = std::move(kept);
    }

    static Failure mergeAlternatives(Alternatives &alts, const Alternatives &with)
    {
        Alternatives next;
        for (const auto &a : alts)
            for (const auto &w : with) {
                Complex merged;
                if (!mergeInto(a, w, merged)) continue;
                next.push_back(std::move(merged));
                if (next.size() > kMaxSelectorExpansion) return {"it expands to more than 256 selectors"};
            }
        alts = std::move(next);
        return {};
    }

    Failure expandCompound(std::span<const ComponentValue> simple, Alternatives &alts)
    {
        alts.clear();
        alts.emplace_back(); // one empty compound
        for (std::size_t i = 0; i < simple.size(); ++i) {
            const ComponentValue &v = simple[i];
            const ComponentValue *next = i + 1 < simple.size() ? &simple[i + 1] : nullptr;
            if (isToken(v, TokenType::Ident)) {
                std::string name;
                serializeIdentifier(name, v.token.value());
                setType(alts, name);
            } else if (isDelim(v, '*')) {
                setType(alts, "*");
            } else if (isDelim(v, '|')) {
                for (auto &a : alts) a.last.type += '|';
            } else if (isToken(v, TokenType::Hash)) {
                if (!v.token.hashIsId) return {"\"#" + std::string(v.token.value()) + "\" is no id"};
                appendName(alts, "#", v.token.value());
            } else if (isDelim(v, '.')) {
                if (!next || !isToken(*next, TokenType::Ident)) return {"a \".\" without a class name"};
                appendName(alts, ".", next->token.value());
                ++i;
            } else if (v.kind == ComponentValue::Kind::Block && v.token.type == TokenType::LeftSquare) {
                appendRest(alts, "[" + serializeTrimmed(v.children) + "]");
            } else if (isDelim(v, '&')) {
                if (Failure f = mergeAlternatives(alts, parents()); !f.reason.empty()) return f;
            } else if (isToken(v, TokenType::Colon)) {
                if (!next) return {"a \":\" without a name"};
                std::string prefix = ":";
                if (isToken(*next, TokenType::Colon)) {
                    prefix = "::";
                    ++i;
                    next = i + 1 < simple.size() ? &simple[i + 1] : nullptr;
                    if (!next) return {"a \"::\" without a name"};
                }
                ++i;
                if (Failure f = pseudo(prefix, *next, alts); !f.reason.empty()) return f;
            } else {
                return {"\"" + serialize(ComponentValues{v}) + "\" cannot stand in a selector"};
            }
            if (alts.empty()) return {};
        }
        return {};
    }

    Failure pseudo(const std::string &prefix, const ComponentValue &v, Alternatives &alts)
    {
        if (isToken(v, TokenType::Ident)) {
            appendName(alts, prefix, v.token.value());
            return {};
        }
        if (v.kind != ComponentValue::Kind::Function) return {"a \":\" without a name"};
        const std::string name = lowerAscii(std::string(v.token.value()));
        if (prefix == ":" && (name == "is" || name == "where" || name == "matches" || name == "any" ||
                              name == "-webkit-any" || name == "-moz-any")) {
            Alternatives args;
            if (Failure f = expandList(v.children, false, true, args); !f.reason.empty()) return f;
            return mergeAlternatives(alts, args);
        }
        if (prefix == ":" && name == "not") {
            Alternatives args;
            if (Failure f = expandList(v.children, false, false, args); !f.reason.empty()) return f;
            std::string text;
            for (const auto &arg : args) text += ":not(" + toText(arg) + ")";
            appendRest(alts, text);
            return {};
        }
        std::string text = prefix;
        serializeIdentifier(text, v.token.value());
        text += "(" + serializeTrimmed(v.children) + ")";
        appendRest(alts, text);
        return {};
    }

    // The enclosing rule's selectors, parsed when "&" or a relative
    // selector first needs them.
    const Alternatives &parents()
    {
        if (parentsReady_) return parents_;
        parentsReady_ = true;
        if (!hasParents_) {
            // "&" outside any rule is the root element.
            parents_.push_back(Complex{"", Compound{"", ":root"}, false});
            return parents_;
        }
        for (const std::string &parent : parentTexts_) {
            SelectorExpander plain({}, false);
            Alternatives alts;
            const ComponentValues values = parseComponentValues(parent);
            if (plain.expandComplex(values, false, alts).reason.empty())
                parents_.insert(parents_.end(), alts.begin(), alts.end());
        }
        return parents_;
    }

    const std::vector<std::string> &parentTexts_;
    bool hasParents_;
    bool parentsReady_ = false;
    Alternatives parents_;
};

// The end of the simple selector that begins at i in a canonical compound.
std::size_t simpleEnd(std::string_view s, std::size_t i)
{
    std::size_t depth = 0;
    char quote = 0;
    bool first = true;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (quote) {
            if (c == '\\') ++i;
            else if (c == quote) quote = 0;
            continue;
        }
        if (c == '\\') {
            ++i;
            continue;
        }
        if (c == '"' || c == '\'') quote = c;
        else if (c == '(' || c == '[') ++depth;
        else if (c == ')' || c == ']') {
            if (depth > 0) --depth;
            if (depth == 0 && c == ']') return i + 1;
        } else if (depth == 0 && !first && (c == '.' || c == '#' || c == '[' || c == ':'))
            return i;
        if (c == ':' && first && i + 1 < s.size() && s[i + 1] == ':') ++i;
        first = false;
    }
    return s.size();
}

} // namespace

SelectorResult lowerSelectorList(const ComponentValues &prelude, const std::vector<std::string> &parents, bool nested)
{
    SelectorResult result;
    SelectorExpander expander(parents, nested);
    Alternatives alts;
    Failure f = expander.expandList(prelude, nested, false, alts);
    if (!f.reason.empty()) {
        result.error = f.reason;
        return result;
    }
    result.selectors.reserve(alts.size());
    for (const auto &alt : alts) {
        std::string text = toText(alt);
        if (std::find(result.selectors.begin(), result.selectors.end(), text) == result.selectors.end())
            result.selectors.push_back(std::move(text));
    }
    return result;
}

ComplexSelector splitSelector(std::string_view selector)
{
    ComplexSelector out;
    std::string current;
    std::size_t depth = 0;
    char quote = 0;
    for (std::size_t i = 0; i < selector.size(); ++i) {
        const char c = selector[i];
        if (quote) {
            current += c;
            if (c == '\\' && i + 1 < selector.size()) current += selector[++i];
            else if (c == quote) quote = 0;
            continue;
        }
        if (c == '\\') {
            // An escape, with the blank that may end a hex escape.
            current += c;
            std::size_t j = i + 1, hex = 0;
            while (j < selector.size() && hex < 6 && std::isxdigit(static_cast<unsigned char>(selector[j]))) {
                current += selector[j++];
                ++hex;
            }
            if (hex == 0 && j < selector.size()) current += selector[j++];
            else if (hex > 0 && j < selector.size() && selector[j] == ' ') current += selector[j++];
            i = j - 1;
            continue;
        }
        if (c == '"' || c == '\'') quote = c;
        if (c == '(' || c == '[') ++depth;
        if ((c == ')' || c == ']') && depth > 0) --depth;
        if (depth == 0 && (c == ' ' || c == '>' || c == '+' || c == '~')) {
            out.compounds.push_back(std::move(current));
            current.clear();
            out.combinators += c;
            continue;
        }
        current += c;
    }
    out.compounds.push_back(std::move(current));
    return out;
}

std::vector<std::string> compoundParts(std::string_view compound)
{
    std::vector<std::string> parts{std::string(compound)};
    std::string type, plain;
    std::vector<std::string> simple;
    std::size_t i = 0;
    while (i < compound.size()) {
        const std::size_t end = simpleEnd(compound, i);
        const std::string_view piece = compound.substr(i, end - i);
        if (piece.empty()) break;
        if (piece[0] == '.' || piece[0] == '#') {
            simple.emplace_back(piece);
            plain += piece;
        } else if (piece[0] == '[') {
            plain += piece;
        } else if (piece[0] != ':') {
            type = std::string(piece);
        }
        i = end;
    }
    plain = type + plain;
    auto add = [&](const std::string &s) {
        if (!s.empty() && s != "*" && std::find(parts.begin(), parts.end(), s) == parts.end()) parts.push_back(s);
    };
    add(plain);
    for (const auto &s : simple) add(s);
    add(type);
    return parts;
}

} // namespace orvocss::lower
