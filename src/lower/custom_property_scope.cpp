#include "custom_property_scope.h"

#include "selector_lowering.h"

#include <algorithm>
#include <memory>
#include <set>

namespace orvocss::lower {

namespace {

bool sameAsciiNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
        if (x != y) return false;
    }
    return true;
}

const ComponentValue *single(const ComponentValues &values)
{
    const ComponentValue *found = nullptr;
    for (const auto &v : values) {
        if (v.kind == ComponentValue::Kind::Token && v.token.type == TokenType::Whitespace) continue;
        if (found) return nullptr;
        found = &v;
    }
    return found;
}

} // namespace

void CustomPropertyScope::build(const std::vector<FlatRule> &rules)
{
    rules_ = &rules;
    // The distinct layers, sorted; a set copies only the paths it has not seen.
    std::set<LayerPath> layers{LayerPath{kDirectInLayer}};
    for (const auto &r : rules) layers.insert(r.layer);
    ranks_.assign(layers.begin(), layers.end());
    ruleRank_.clear();
    for (const auto &r : rules) ruleRank_.push_back(rankOf(r.layer));
    for (std::size_t i = 0; i < rules.size(); ++i) {
        const FlatRule &rule = rules[i];
        for (const auto &s : rule.selectors) {
            bySelector_[s].push_back(i);
            for (std::size_t k = 0; k < rule.declarations.size(); ++k) {
                const Declaration &d = rule.declarations[k];
                if (d.name.rfind("--", 0) != 0) continue;
                const Precedence p = precedenceOf(i, k);
                Definition &def = custom_[s][d.name];
                if (!def.value || def.precedence < p) def = Definition{&d.value, p};
            }
        }
    }
}

std::uint32_t CustomPropertyScope::rankOf(const LayerPath &layer) const
{
    const auto found = std::lower_bound(ranks_.begin(), ranks_.end(), layer);
    return static_cast<std::uint32_t>(found - ranks_.begin());
}

Precedence CustomPropertyScope::precedenceOf(std::size_t rule, std::size_t declaration) const
{
    const bool important = (*rules_)[rule].declarations[declaration].important;
    const std::uint32_t rank = ruleRank_[rule];
    return Precedence{important, important ? rankCount() - rank : rank, rule, declaration};
}

std::vector<std::string> CustomPropertyScope::chainOf(const std::string &selector) const
{
    std::vector<std::string> chain{selector};
    auto add = [&](const std::string &s) {
        if (std::find(chain.begin(), chain.end(), s) == chain.end()) chain.push_back(s);
    };
    const ComplexSelector complex = splitSelector(selector);
    // Each compound's parts, found once for the two walks below.
    std::vector<std::vector<std::string>> parts;
    parts.reserve(complex.compounds.size());
    for (const auto &compound : complex.compounds) parts.push_back(compoundParts(compound));
    for (const auto &part : parts.back()) add(part);
    add("*");
    for (std::size_t k = complex.compounds.size() - 1; k-- > 0;)
        for (const auto &part : parts[k]) add(part);
    // Component sheets define a component's properties on its root class
    // and use them in the parts, which a document nests inside it
    // (".list-group-item" inside ".list-group", ".card-header" inside
    // ".card"): the class names cut at a "-" stand for those ancestors.
    for (std::size_t k = complex.compounds.size(); k-- > 0;)
        for (const auto &part : parts[k]) {
            if (part.size() < 2 || part[0] != '.' || part.find_first_of(".#[:", 1) != std::string::npos) continue;
            for (std::size_t cut = part.rfind('-'); cut != std::string::npos && cut > 1; cut = part.rfind('-', cut - 1))
                add(part.substr(0, cut));
        }
    // The body is an ancestor of everything but the root element.
    const std::string &subject = complex.compounds.back();
    const bool root = complex.compounds.size() == 1 && (subject == "html" || subject == ":root");
    if (!root) add("body");
    for (const char *name : {":root", "html"}) add(name);
    return chain;
}

const ComponentValues *CustomPropertyScope::lookup(const std::vector<std::string> &chain, std::string_view name) const
{
    for (const auto &s : chain) {
        const auto scope = custom_.find(s);
        if (scope == custom_.end()) continue;
        const auto found = scope->second.find(name);
        if (found != scope->second.end()) return found->second.value;
    }
    return nullptr;
}

ValueScope CustomPropertyScope::valueScope(const std::string &selector) const
{
    ValueScope scope;
    // The chain is made on the first lookup: most declarations have no var().
    auto chain = std::make_shared<std::vector<std::string>>();
    scope.customProperty = [this, selector, chain](std::string_view name) {
        if (chain->empty()) *chain = chainOf(selector);
        return lookup(*chain, name);
    };
    return scope;
}

const Declaration *CustomPropertyScope::winningDeclaration(const std::string &selector, std::string_view property) const
{
    const auto rules = bySelector_.find(selector);
    if (rules == bySelector_.end()) return nullptr;
    const Declaration *best = nullptr;
    Precedence bestPrecedence;
    for (std::size_t i : rules->second) {
        const auto &declarations = (*rules_)[i].declarations;
        for (std::size_t k = 0; k < declarations.size(); ++k) {
            if (!sameAsciiNoCase(declarations[k].name, property)) continue;
            const Precedence p = precedenceOf(i, k);
            if (!best || bestPrecedence < p) {
                best = &declarations[k];
                bestPrecedence = p;
            }
        }
    }
    return best;
}

bool CustomPropertyScope::selectorSets(const std::string &selector, std::string_view property) const
{
    return winningDeclaration(selector, property) != nullptr;
}

std::optional<double> CustomPropertyScope::unitlessNumber(const ComponentValues &value, const std::string &selector) const
{
    return unitlessNumber(value, chainOf(selector), 0);
}

std::optional<double> CustomPropertyScope::unitlessNumber(const ComponentValues &value,
                                                          const std::vector<std::string> &chain, int depth) const
{
    const ComponentValue *v = single(value);
    if (!v || depth > 16) return std::nullopt;
    if (v->kind == ComponentValue::Kind::Token)
        return v->token.type == TokenType::Number ? std::optional<double>(v->token.number) : std::nullopt;
    if (v->kind != ComponentValue::Kind::Function || !sameAsciiNoCase(v->token.value, "var")) return std::nullopt;
    // var(--name) or var(--name, fallback)
    std::size_t i = 0;
    const auto &args = v->children;
    while (i < args.size() && args[i].token.type == TokenType::Whitespace) ++i;
    if (i >= args.size() || args[i].token.type != TokenType::Ident) return std::nullopt;
    if (const ComponentValues *found = lookup(chain, args[i].token.value)) return unitlessNumber(*found, chain, depth + 1);
    while (i < args.size() && !(args[i].kind == ComponentValue::Kind::Token && args[i].token.type == TokenType::Comma)) ++i;
    if (i >= args.size()) return std::nullopt;
    return unitlessNumber(ComponentValues(args.begin() + static_cast<std::ptrdiff_t>(i + 1), args.end()), chain, depth + 1);
}

} // namespace orvocss::lower
