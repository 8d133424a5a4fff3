#include "custom_property_scope.h"

#include "selector_lowering.h"

#include <algorithm>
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

// The index of a FontProperty that the name is (in any case), or -1.
int fontPropertyIndex(std::string_view name)
{
    if (sameAsciiNoCase(name, "font-size")) return 0;
    if (sameAsciiNoCase(name, "line-height")) return 1;
    if (sameAsciiNoCase(name, "font")) return 2;
    return -1;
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
        for (std::size_t k = 0; k < rule.declarations.size(); ++k) {
            const Declaration &d = rule.declarations[k];
            const bool custom = d.name.view().starts_with("--");
            const int font = custom ? -1 : fontPropertyIndex(d.name);
            if (!custom && font < 0) continue;
            const Precedence p = precedenceOf(i, k);
            for (const auto &s : rule.selectors) {
                if (custom) {
                    Definition &def = custom_[s][d.name.view()];
                    if (!def.declaration || def.precedence < p) def = Definition{&d, p};
                } else {
                    Winner &w = fontWinners_[s][static_cast<std::size_t>(font)];
                    if (!w.declaration || w.precedence < p) w = Winner{&d, p};
                }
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

const CustomPropertyScope::Chain &CustomPropertyScope::chain(const std::string &selector) const
{
    auto found = chains_.find(selector);
    if (found != chains_.end()) return found->second;
    Chain made;
    made.selectors = makeChain(selector);
    for (const auto &s : made.selectors) {
        const auto scope = custom_.find(s);
        if (scope != custom_.end()) made.definitions.push_back(&scope->second);
    }
    return chains_.emplace(selector, std::move(made)).first->second;
}

const std::vector<std::string> &CustomPropertyScope::chainOf(const std::string &selector) const
{
    return chain(selector).selectors;
}

std::vector<std::string> CustomPropertyScope::makeChain(const std::string &selector) const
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
    const std::string_view subject = complex.compounds.back();
    const bool root = complex.compounds.size() == 1 && (subject == "html" || subject == ":root");
    if (!root) add("body");
    for (const char *name : {":root", "html"}) add(name);
    return chain;
}

const ComponentValues *CustomPropertyScope::lookup(const Chain &chain, std::string_view name)
{
    for (const Definitions *definitions : chain.definitions) {
        const auto found = definitions->find(name);
        if (found != definitions->end()) return &found->second.declaration->value();
    }
    return nullptr;
}

ValueScope CustomPropertyScope::valueScope(const std::string &selector) const
{
    ValueScope scope;
    scope.customProperty = [found = &chain(selector)](std::string_view name) { return lookup(*found, name); };
    return scope;
}

const Declaration *CustomPropertyScope::winningDeclaration(const std::string &selector, FontProperty property) const
{
    const auto found = fontWinners_.find(selector);
    if (found == fontWinners_.end()) return nullptr;
    return found->second[static_cast<std::size_t>(property)].declaration;
}

bool CustomPropertyScope::selectorSets(const std::string &selector, FontProperty property) const
{
    return winningDeclaration(selector, property) != nullptr;
}

std::optional<double> CustomPropertyScope::unitlessNumber(const ComponentValues &value, const std::string &selector) const
{
    return unitlessNumber(value, chain(selector), 0);
}

std::optional<double> CustomPropertyScope::unitlessNumber(const ComponentValues &value,
                                                          const Chain &chain, int depth) const
{
    const ComponentValue *v = single(value);
    if (!v || depth > 16) return std::nullopt;
    if (v->kind == ComponentValue::Kind::Token)
        return v->token.type == TokenType::Number ? std::optional<double>(v->token.number) : std::nullopt;
    if (v->kind != ComponentValue::Kind::Function || !sameAsciiNoCase(v->token.value(), "var")) return std::nullopt;
    // var(--name) or var(--name, fallback)
    std::size_t i = 0;
    const auto &args = v->children;
    while (i < args.size() && args[i].token.type == TokenType::Whitespace) ++i;
    if (i >= args.size() || args[i].token.type != TokenType::Ident) return std::nullopt;
    if (const ComponentValues *found = lookup(chain, args[i].token.value())) return unitlessNumber(*found, chain, depth + 1);
    while (i < args.size() && !(args[i].kind == ComponentValue::Kind::Token && args[i].token.type == TokenType::Comma)) ++i;
    if (i >= args.size()) return std::nullopt;
    return unitlessNumber(ComponentValues(args.begin() + static_cast<std::ptrdiff_t>(i + 1), args.end()), chain, depth + 1);
}

} // namespace orvocss::lower
