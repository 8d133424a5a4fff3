// Selector lists into plain selectors. A compound that holds :is(...) or
// "&" stands for several alternatives; each alternative is a complex
// selector whose last compound the rest of the compound joins. Complex
// arguments (":is(.a .b).c") put their ancestors in front: ".a .b.c".
//
// Each alternative is one string of canonical text that grows as the
// selector is read, so that a plain selector (one alternative all along,
// the usual case) is written in one pass into the string it ends up in.
#include "selector_lowering.h"

#include "ascii_text.h"

#include <algorithm>
#include <array>
#include <span>

namespace orvocss::lower {

// A complex selector as canonical text: the compounds before the last, each
// followed by its combinator, then the last compound, whose type selector
// comes before its other simple selectors (the rest of a compound may still
// set the type). The last compound may have ancestors of its own, from an
// "&" or a complex argument of :is() in it; they are the text from
// compoundStart to lastStart. An empty one has no compound yet.
struct SelectorAlternative {
    std::string text;
    std::size_t compoundStart = 0; // the last compound with its own ancestors
    std::size_t lastStart = 0;     // the last compound: its type selector,
    std::size_t restStart = 0;     // then ids, classes, attributes, pseudo-classes and -elements
    bool empty = false;

    std::string_view type() const { return std::string_view(text).substr(lastStart, restStart - lastStart); }
    std::string_view rest() const { return std::string_view(text).substr(restStart); }
    // A last compound without any simple selector is written "*".
    bool lastIsBlank() const { return lastStart == text.size(); }
};

namespace {

using Values = std::span<const ComponentValue>;

using Complex = SelectorAlternative; // the short name in this file
using Alternatives = std::vector<Complex>;

bool isToken(const ComponentValue &v, TokenType type)
{
    return v.kind == ComponentValue::Kind::Token && v.token.type == type;
}

// The character of a one-byte delimiter, else 0.
char delimOf(const ComponentValue &v)
{
    if (v.kind != ComponentValue::Kind::Token || v.token.type != TokenType::Delim) return 0;
    const std::string_view text = v.token.text.view();
    return text.size() == 1 ? text[0] : 0;
}

// What separates compounds: ' ' for white space, '>', '+' or '~' for a
// combinator, else 0.
char separatorOf(const ComponentValue &v)
{
    if (v.kind == ComponentValue::Kind::Token && v.token.type == TokenType::Whitespace) return ' ';
    const char c = delimOf(v);
    return c == '>' || c == '+' || c == '~' ? c : 0;
}

std::string serializeTrimmed(const ComponentValues &values)
{
    std::size_t first = 0, last = values.size();
    while (first < last && isToken(values[first], TokenType::Whitespace)) ++first;
    while (last > first && isToken(values[last - 1], TokenType::Whitespace)) --last;
    if (first == 0 && last == values.size()) return serialize(values);
    return serialize(ComponentValues(values.begin() + static_cast<std::ptrdiff_t>(first),
                                     values.begin() + static_cast<std::ptrdiff_t>(last)));
}

// The name of an identifier as a selector writes it. Nearly every name is
// ASCII letters, digits, "-" and "_" that begins as an identifier may, which
// serializes as itself: it is copied at once, and only the others are
// looked at byte by byte.
void appendIdentifier(std::string &out, std::string_view name)
{
    static constexpr auto kPlainBytes = [] {
        std::array<bool, 256> table{};
        for (int c = 'a'; c <= 'z'; ++c) table[c] = table[c - 32] = true;
        for (int c = '0'; c <= '9'; ++c) table[c] = true;
        table['-'] = table['_'] = true;
        return table;
    }();
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    bool plain = !name.empty() && name != "-" && !isDigit(name[0]) && !(name[0] == '-' && isDigit(name[1]));
    for (std::size_t i = 0; plain && i < name.size(); ++i) plain = kPlainBytes[static_cast<unsigned char>(name[i])];
    if (plain) out += name;
    else serializeIdentifier(out, name);
}

// How the type selectors of two compounds for one element join: the first
// stays, the second replaces it, or they can match no element together.
enum class TypeJoin { KeepFirst, TakeSecond, Never };

TypeJoin joinType(std::string_view first, std::string_view second)
{
    if (second.empty() || second == first) return TypeJoin::KeepFirst;
    if (first.empty() || first == "*") return TypeJoin::TakeSecond;
    if (second == "*") return TypeJoin::KeepFirst;
    return equalsIgnoringAsciiCase(first, second) ? TypeJoin::KeepFirst : TypeJoin::Never;
}

void appendText(std::string &out, const Complex &c)
{
    out += c.text;
    if (c.lastIsBlank()) out += '*';
}

// Starts a new last compound after the combinator; the first compound
// takes none.
void beginCompound(Complex &c, char combinator)
{
    if (c.empty) c.empty = false;
    else {
        if (c.lastIsBlank()) c.text += '*';
        c.text += combinator;
    }
    c.compoundStart = c.lastStart = c.restStart = c.text.size();
}

// c followed by the combinator and a new last compound, next.
Complex joined(const Complex &c, char combinator, const Complex &next)
{
    Complex out = c;
    beginCompound(out, combinator);
    const std::size_t at = out.text.size();
    out.text += next.text;
    out.compoundStart = at + next.compoundStart;
    out.lastStart = at + next.lastStart;
    out.restStart = at + next.restStart;
    return out;
}

// a's last compound joined with the whole of b (b's ancestors first); when
// both have ancestors of their own, b's follow a's as descendants.
bool mergeInto(const Complex &a, const Complex &b, Complex &out)
{
    const TypeJoin join = joinType(a.type(), b.type());
    if (join == TypeJoin::Never) return false;
    const std::string_view type = join == TypeJoin::KeepFirst ? a.type() : b.type();
    out.text.reserve(a.text.size() + b.text.size());
    out.text.assign(a.text, 0, a.lastStart);
    if (a.lastStart > a.compoundStart && b.lastStart > 0) out.text.back() = ' ';
    out.text.append(b.text, 0, b.lastStart);
    out.compoundStart = a.compoundStart;
    out.lastStart = out.text.size();
    out.text += type;
    out.restStart = out.text.size();
    out.text += a.rest();
    out.text += b.rest();
    return true;
}

bool containsAmpersand(Values values)
{
    for (const auto &v : values) {
        if (delimOf(v) == '&') return true;
        if (v.kind != ComponentValue::Kind::Token && containsAmpersand(v.children)) return true;
    }
    return false;
}

// Steps through a complex selector: its compounds, the runs of values that
// white space and combinators separate, each with the combinator before it.
class CompoundReader {
public:
    explicit CompoundReader(Values piece) : piece_(piece) {}

    // The next compound and the combinator before it: '>', '+', '~', or ' '
    // for white space alone; before the first compound, 0 unless one is
    // written. False at the end, or at two combinators in a row.
    bool next(Values &compound, char &combinator)
    {
        combinator = 0;
        for (; i_ < piece_.size(); ++i_) {
            const char c = separatorOf(piece_[i_]);
            if (!c) break;
            if (c == ' ') continue;
            if (combinator) {
                error_ = "two combinators in a row";
                return false;
            }
            combinator = c;
        }
        if (i_ == piece_.size()) {
            dangling_ = combinator;
            return false;
        }
        const std::size_t start = i_;
        while (i_ < piece_.size() && !separatorOf(piece_[i_])) ++i_;
        compound = piece_.subspan(start, i_ - start);
        if (!combinator && !first_) combinator = ' ';
        first_ = false;
        return true;
    }

    const char *error() const { return error_; }
    // A combinator after the last compound, or 0.
    char dangling() const { return dangling_; }

private:
    Values piece_;
    std::size_t i_ = 0;
    bool first_ = true;
    char dangling_ = 0;
    const char *error_ = nullptr;
};

// The alternatives are kept in one vector: a complex selector's grow at its
// end, from index `from` on, after those of the list before it.
class SelectorExpander {
public:
    // spareTexts: buffers of earlier lists that new alternatives take
    // their text's room from, or nullptr.
    SelectorExpander(const std::vector<std::string> &parents, bool hasParents,
                     std::vector<std::string> *spareTexts = nullptr)
        : parentTexts_(parents), hasParents_(hasParents), spareTexts_(spareTexts)
    {
    }

    // Each of these returns false when the selector fails, with the reason
    // in failure().
    const std::string &failure() const { return failure_; }

    // The selector list in values; forgiving lists (the arguments of :is)
    // leave out invalid selectors instead of failing.
    bool expandList(const ComponentValues &values, bool relative, bool forgiving, Alternatives &out)
    {
        std::size_t start = 0;
        auto flush = [&](std::size_t end) {
            // expandComplex adds to out only when it succeeds.
            const bool expanded = expandComplex(Values(values.data() + start, end - start), relative, out);
            start = end + 1;
            if (!expanded && !forgiving) return false;
            return out.size() <= kMaxSelectorExpansion || fail(kTooMany);
        };
        for (std::size_t i = 0; i < values.size(); ++i)
            if (isToken(values[i], TokenType::Comma) && !flush(i)) return false;
        return flush(values.size());
    }

    bool expandComplex(Values piece, bool relative, Alternatives &out)
    {
        const bool implicitParent = relative && !containsAmpersand(piece);
        const std::size_t from = out.size();
        // A misplaced combinator fails the selector before any compound
        // does: after a compound fails, the rest is read for its shape only.
        bool expanded = true, expanding = true;
        std::size_t count = 0;
        char leading = 0;
        Values compound;
        char combinator = 0;
        CompoundReader reader(piece);
        while (reader.next(compound, combinator)) {
            if (count++ == 0) {
                leading = combinator;
                if (leading && !implicitParent) {
                    expanding = false;
                } else if (implicitParent) {
                    const Alternatives &parentAlternatives = parents();
                    out.insert(out.end(), parentAlternatives.begin(), parentAlternatives.end());
                } else {
                    Complex &fresh = out.emplace_back();
                    fresh.empty = true;
                    if (spareTexts_ && !spareTexts_->empty()) {
                        fresh.text = std::move(spareTexts_->back());
                        fresh.text.clear();
                        spareTexts_->pop_back();
                    }
                }
            }
            if (!expanding) continue;
            if (!combinator) combinator = ' ';
            if (out.size() - from == 1) {
                // One alternative, the usual case: the compound extends it in place.
                beginCompound(out.back(), combinator);
                expanded = expandCompound(compound, out, from);
            } else {
                expanded = multiply(compound, combinator, out, from);
            }
            expanding = expanded;
        }
        if (reader.error()) expanded = fail(reader.error());
        else if (count > 0 && reader.dangling()) expanded = fail("a combinator ends the selector");
        else if (count == 0) expanded = fail("an empty selector");
        else if (leading && !implicitParent) expanded = fail("a combinator begins the selector");
        if (!expanded) out.resize(from);
        return expanded;
    }

private:
    // Each of the alternatives from `from` on, followed by each alternative
    // of the compound.
    bool multiply(Values compound, char combinator, Alternatives &alts, std::size_t from)
    {
        Alternatives next(1); // one empty compound
        if (!expandCompound(compound, next, 0)) return false;
        const std::size_t end = alts.size();
        for (std::size_t i = from; i < end; ++i)
            for (const auto &n : next) {
                alts.push_back(joined(alts[i], combinator, n));
                if (alts.size() - end > kMaxSelectorExpansion) return fail(kTooMany);
            }
        alts.erase(alts.begin() + static_cast<std::ptrdiff_t>(from), alts.begin() + static_cast<std::ptrdiff_t>(end));
        return true;
    }

    static void appendRest(Alternatives &alts, std::size_t from, std::string_view text)
    {
        for (std::size_t i = from; i < alts.size(); ++i) alts[i].text += text;
    }

    // prefix and the identifier name, written into each alternative's rest.
    static void appendName(Alternatives &alts, std::size_t from, std::string_view prefix, std::string_view name)
    {
        for (std::size_t i = from; i < alts.size(); ++i) {
            alts[i].text += prefix;
            appendIdentifier(alts[i].text, name);
        }
    }

    static void setType(Alternatives &alts, std::size_t from, std::string_view type)
    {
        std::size_t kept = from;
        for (std::size_t i = from; i < alts.size(); ++i) {
            Complex &a = alts[i];
            const TypeJoin join = joinType(a.type(), type);
            if (join == TypeJoin::Never) continue;
            if (join == TypeJoin::TakeSecond) {
                a.text.replace(a.lastStart, a.restStart - a.lastStart, type);
                a.restStart = a.lastStart + type.size();
            }
            if (i != kept) alts[kept] = std::move(a);
            ++kept;
        }
        alts.resize(kept);
    }

    bool mergeAlternatives(Alternatives &alts, std::size_t from, const Alternatives &with)
    {
        const std::size_t end = alts.size();
        for (std::size_t i = from; i < end; ++i)
            for (const auto &w : with) {
                Complex merged;
                if (!mergeInto(alts[i], w, merged)) continue;
                alts.push_back(std::move(merged));
                if (alts.size() - end > kMaxSelectorExpansion) return fail(kTooMany);
            }
        alts.erase(alts.begin() + static_cast<std::ptrdiff_t>(from), alts.begin() + static_cast<std::ptrdiff_t>(end));
        return true;
    }

    // The simple selectors of one compound, added to each alternative from
    // `from` on; alternatives that can match no element are left out.
    bool expandCompound(Values simple, Alternatives &alts, std::size_t from)
    {
        for (std::size_t i = 0; i < simple.size(); ++i) {
            const ComponentValue &v = simple[i];
            const ComponentValue *next = i + 1 < simple.size() ? &simple[i + 1] : nullptr;
            const TokenType type = v.kind == ComponentValue::Kind::Token ? v.token.type : TokenType::EndOfFile;
            if (type == TokenType::Ident) {
                std::string name;
                appendIdentifier(name, v.token.value());
                setType(alts, from, name);
            } else if (type == TokenType::Hash) {
                if (!v.token.hashIsId) return fail("\"#" + std::string(v.token.value()) + "\" is no id");
                appendName(alts, from, "#", v.token.value());
            } else if (type == TokenType::Colon) {
                if (!next) return fail("a \":\" without a name");
                std::string_view prefix = ":";
                if (isToken(*next, TokenType::Colon)) {
                    prefix = "::";
                    ++i;
                    next = i + 1 < simple.size() ? &simple[i + 1] : nullptr;
                    if (!next) return fail("a \"::\" without a name");
                }
                ++i;
                if (!pseudo(prefix, *next, alts, from)) return false;
            } else if (v.kind == ComponentValue::Kind::Block && v.token.type == TokenType::LeftSquare) {
                appendRest(alts, from, "[" + serializeTrimmed(v.children) + "]");
            } else if (const char delim = delimOf(v); delim == '.') {
                if (!next || !isToken(*next, TokenType::Ident)) return fail("a \".\" without a class name");
                appendName(alts, from, ".", next->token.value());
                ++i;
            } else if (delim == '*') {
                setType(alts, from, "*");
            } else if (delim == '|') {
                for (std::size_t k = from; k < alts.size(); ++k) alts[k].text.insert(alts[k].restStart++, 1, '|');
            } else if (delim == '&') {
                if (!mergeAlternatives(alts, from, parents())) return false;
            } else {
                return fail("\"" + serialize(ComponentValues{v}) + "\" cannot stand in a selector");
            }
            if (alts.size() == from) return true;
        }
        return true;
    }

    static bool isListPseudo(std::string_view name)
    {
        for (const char *list : {"is", "where", "matches", "any", "-webkit-any", "-moz-any"})
            if (equalsLower(name, list)) return true;
        return false;
    }

    bool pseudo(std::string_view prefix, const ComponentValue &v, Alternatives &alts, std::size_t from)
    {
        if (isToken(v, TokenType::Ident)) {
            appendName(alts, from, prefix, v.token.value());
            return true;
        }
        if (v.kind != ComponentValue::Kind::Function) return fail("a \":\" without a name");
        const std::string_view name = v.token.value();
        if (prefix == ":" && isListPseudo(name)) {
            Alternatives args;
            return expandList(v.children, false, true, args) && mergeAlternatives(alts, from, args);
        }
        if (prefix == ":" && equalsLower(name, "not")) {
            Alternatives args;
            if (!expandList(v.children, false, false, args)) return false;
            std::string text;
            for (const auto &arg : args) {
                text += ":not(";
                appendText(text, arg);
                text += ')';
            }
            appendRest(alts, from, text);
            return true;
        }
        std::string text(prefix);
        appendIdentifier(text, name);
        text += '(';
        text += serializeTrimmed(v.children);
        text += ')';
        appendRest(alts, from, text);
        return true;
    }

    // The enclosing rule's selectors, parsed when "&" or a relative
    // selector first needs them.
    const Alternatives &parents()
    {
        if (parentsReady_) return parents_;
        parentsReady_ = true;
        if (!hasParents_) {
            // "&" outside any rule is the root element.
            parents_.push_back(Complex{.text = ":root"});
            return parents_;
        }
        for (const std::string &parent : parentTexts_) {
            SelectorExpander plain({}, false);
            const ComponentValues values = parseComponentValues(parent);
            plain.expandComplex(values, false, parents_);
        }
        return parents_;
    }

    static constexpr const char *kTooMany = "it expands to more than 256 selectors";

    bool fail(std::string reason)
    {
        failure_ = std::move(reason);
        return false;
    }

    const std::vector<std::string> &parentTexts_;
    bool hasParents_;
    std::vector<std::string> *spareTexts_;
    std::string failure_;
    bool parentsReady_ = false;
    Alternatives parents_;
};

} // namespace

SelectorListLowering::SelectorListLowering() = default;
SelectorListLowering::~SelectorListLowering() = default;

SelectorResult SelectorListLowering::lower(const ComponentValues &prelude, const std::vector<std::string> &parents,
                                           bool nested)
{
    SelectorResult result;
    SelectorExpander expander(parents, nested, &spareTexts_);
    alternatives_.clear();
    const bool expanded = expander.expandList(prelude, nested, false, alternatives_);
    if (!expanded) result.error = expander.failure();
    else result.selectors.reserve(alternatives_.size());
    // The selectors are copies, which take no more room than their text;
    // the buffers they were written in are kept for the next list.
    for (auto &alt : alternatives_) {
        if (expanded) {
            if (alt.lastIsBlank()) alt.text += '*';
            if (std::find(result.selectors.begin(), result.selectors.end(), alt.text) == result.selectors.end())
                result.selectors.push_back(alt.text);
        }
        if (spareTexts_.size() < kSpareTexts) spareTexts_.push_back(std::move(alt.text));
    }
    return result;
}

SelectorResult lowerSelectorList(const ComponentValues &prelude, const std::vector<std::string> &parents, bool nested)
{
    return SelectorListLowering().lower(prelude, parents, nested);
}

} // namespace orvocss::lower
