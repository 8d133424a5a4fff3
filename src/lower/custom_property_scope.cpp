#include "custom_property_scope.h"

#include "ascii_text.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace orvocss::lower {

namespace {

const ComponentValue *single(std::span<const ComponentValue> values)
{
    const ComponentValue *found = nullptr;
    for (const auto &v : values) {
        if (v.kind == ComponentValue::Kind::Token && v.token.type == TokenType::Whitespace) continue;
        if (found) return nullptr;
        found = &v;
    }
    return found;
}

// Calls visit(compound) for each compound of a canonical selector (as
// lowerSelectorList writes it), a view of it: the selector split at its
// combinators (' ', '>', '+', '~') outside strings, brackets, parentheses
// and escapes.
template <class Visit> void forEachCompound(std::string_view selector, Visit visit)
{
    std::size_t start = 0, depth = 0;
    char quote = 0;
    for (std::size_t i = 0; i < selector.size(); ++i) {
        const char c = selector[i];
        if (quote) {
            if (c == '\\' && i + 1 < selector.size()) ++i;
            else if (c == quote) quote = 0;
            continue;
        }
        switch (c) {
        case '\\': {
            // An escape, with the blank that may end a hex escape.
            std::size_t j = i + 1, hex = 0;
            while (j < selector.size() && hex < 6 && std::isxdigit(static_cast<unsigned char>(selector[j]))) {
                ++j;
                ++hex;
            }
            if (hex == 0 && j < selector.size()) ++j;
            else if (hex > 0 && j < selector.size() && selector[j] == ' ') ++j;
            i = j - 1;
            break;
        }
        case '"':
        case '\'':
            quote = c;
            break;
        case '(':
        case '[':
            ++depth;
            break;
        case ')':
        case ']':
            if (depth > 0) --depth;
            break;
        case ' ':
        case '>':
        case '+':
        case '~':
            if (depth == 0) {
                visit(selector.substr(start, i - start));
                start = i + 1;
            }
            break;
        default:
            break;
        }
    }
    visit(selector.substr(start));
}

// Where the simple selector of a canonical compound that starts at i ends.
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
        switch (c) {
        case '\\':
            ++i;
            continue;
        case '"':
        case '\'':
            quote = c;
            break;
        case '(':
        case '[':
            ++depth;
            break;
        case ')':
        case ']':
            if (depth > 0) --depth;
            if (depth == 0 && c == ']') return i + 1;
            break;
        case '.':
        case '#':
        case ':':
            if (depth == 0 && !first) return i;
            break;
        default:
            break;
        }
        if (c == ':' && first && i + 1 < s.size() && s[i + 1] == ':') ++i;
        first = false;
    }
    return s.size();
}

// Appends the simple selectors of a canonical compound, in order.
void appendSimples(std::string_view compound, std::vector<std::string_view> &out)
{
    for (std::size_t i = 0; i < compound.size();) {
        const std::size_t end = simpleEnd(compound, i);
        if (end == i) break;
        out.push_back(compound.substr(i, end - i));
        i = end;
    }
}

// Whether a class selector (".name") holds nothing after its dot that reads
// as the start of another simple selector, escaped or not.
bool plainClass(std::string_view part)
{
    for (std::size_t i = 1; i < part.size(); ++i)
        if (part[i] == '.' || part[i] == '#' || part[i] == '[' || part[i] == ':') return false;
    return true;
}

bool isClassOrId(std::string_view simple) { return simple[0] == '.' || simple[0] == '#'; }

// Calls visit for the compound and then for the simple selectors of it that
// an element matching it also matches on their own, most specific first:
// "a.b.c:hover" gives "a.b.c:hover", "a.b.c", ".b", ".c", "a" ("*" and
// repeats left out). plain holds the compound without its pseudo-classes,
// which is not always a part of its text.
template <class Visit>
void forEachPart(std::string_view compound, std::span<const std::string_view> simples, std::string &plain, Visit visit)
{
    visit(compound);
    std::string_view type;
    bool pseudo = false;
    for (std::string_view s : simples) {
        if (s[0] == ':') pseudo = true;
        else if (!isClassOrId(s) && s[0] != '[') type = s;
    }
    // Without a pseudo-class the compound is its type and the rest in order.
    plain.clear();
    if (pseudo) {
        plain = type;
        for (std::string_view s : simples)
            if (isClassOrId(s) || s[0] == '[') plain += s;
    }
    const std::string_view plainText = pseudo ? std::string_view(plain) : compound;
    auto seen = [&](std::string_view s) { return s == compound || s == plainText; };
    if (!plainText.empty() && plainText != "*" && plainText != compound) visit(plainText);
    for (std::string_view s : simples)
        if (isClassOrId(s) && !seen(s)) visit(s);
    if (!type.empty() && type != "*" && !seen(type)) visit(type);
}

// The index of a FontProperty that the name is (in any case), or -1.
int fontPropertyIndex(std::string_view name)
{
    switch (name.size()) {
    case 9: return equalsLower(name, "font-size") ? 0 : -1;
    case 11: return equalsLower(name, "line-height") ? 1 : -1;
    case 4: return equalsLower(name, "font") ? 2 : -1;
    default: return -1;
    }
}

} // namespace

void CustomPropertyScope::build(const std::vector<FlatRule> &rules)
{
    rules_ = &rules;
    // The distinct layers, sorted; a set copies only the paths it has not seen.
    // Neighbouring rules mostly share their layer, which is looked at once.
    std::set<LayerPath> layers{LayerPath{kDirectInLayer}};
    for (std::size_t i = 0; i < rules.size(); ++i)
        if (i == 0 || rules[i].layer != rules[i - 1].layer) layers.insert(rules[i].layer);
    ranks_.assign(layers.begin(), layers.end());
    ruleRank_.clear();
    ruleRank_.reserve(rules.size());
    for (std::size_t i = 0; i < rules.size(); ++i)
        ruleRank_.push_back(i > 0 && rules[i].layer == rules[i - 1].layer ? ruleRank_.back() : rankOf(rules[i].layer));
    // A rule's custom property definitions and font declarations, and the
    // settings of its selectors, found once per rule. Custom property names
    // are numbered when first seen; their definitions are gathered per rule
    // and selector, then grouped by name. The precedence of each font
    // winner is needed only here.
    struct Indexed {
        const Declaration *declaration;
        int font; // a FontProperty, or -1 for a custom property
        std::uint32_t name;
        Precedence precedence;
    };
    struct Gathered {
        std::uint32_t name;
        Definition definition;
        Precedence precedence;
    };
    std::vector<Indexed> indexed;
    std::vector<std::uint32_t> ruleSettings;
    std::vector<Gathered> gathered;
    std::vector<std::array<Precedence, 3>> fontPrecedence; // by settings
    for (std::size_t i = 0; i < rules.size(); ++i) {
        const FlatRule &rule = rules[i];
        indexed.clear();
        for (std::size_t k = 0; k < rule.declarations.size(); ++k) {
            const Declaration &d = rule.declarations[k];
            const bool custom = d.name.view().starts_with("--");
            const int font = custom ? -1 : fontPropertyIndex(d.name);
            if (!custom && font < 0) continue;
            const std::uint32_t name = custom ? names_.add(d.name.view()) : 0;
            indexed.push_back({&d, font, name, precedenceOf(i, k)});
        }
        if (indexed.empty()) continue;
        ruleSettings.clear();
        for (const auto &s : rule.selectors) {
            const std::uint32_t number = selectors_.add(s);
            if (number == settings_.size()) {
                settings_.emplace_back();
                fontPrecedence.emplace_back();
            }
            ruleSettings.push_back(number);
        }
        for (const Indexed &x : indexed)
            for (const std::uint32_t number : ruleSettings) {
                Settings &settings = settings_[number];
                if (x.font < 0) {
                    settings.definesCustom = true;
                    gathered.push_back({x.name, {number, x.declaration}, x.precedence});
                    continue;
                }
                const auto f = static_cast<std::size_t>(x.font);
                Precedence &p = fontPrecedence[number][f];
                if (!settings.font[f] || p < x.precedence) {
                    settings.font[f] = x.declaration;
                    p = x.precedence;
                }
            }
    }
    // Grouped by name (counted, then placed), and within a name by settings:
    // one definition per name and selector, the cascade winner.
    const std::uint32_t nameCount = names_.size();
    std::vector<std::uint32_t> start(nameCount + 1, 0);
    for (const Gathered &g : gathered) ++start[g.name + 1];
    for (std::size_t n = 0; n < nameCount; ++n) start[n + 1] += start[n];
    // The order is held as indices into gathered, which is not copied.
    std::vector<std::uint32_t> byName(gathered.size());
    {
        std::vector<std::uint32_t> next(start.begin(), start.end() - 1);
        for (std::size_t i = 0; i < gathered.size(); ++i) byName[next[gathered[i].name]++] = static_cast<std::uint32_t>(i);
    }
    nameDefinitions_.assign(nameCount, Range{});
    definitions_.clear();
    definitions_.reserve(byName.size());
    for (std::size_t n = 0; n < nameCount; ++n) {
        const auto first = byName.begin() + start[n], last = byName.begin() + start[n + 1];
        std::sort(first, last, [&](std::uint32_t i, std::uint32_t j) {
            const Gathered &a = gathered[i], &b = gathered[j];
            const std::uint32_t x = a.definition.settings, y = b.definition.settings;
            return x != y ? x < y : a.precedence < b.precedence;
        });
        nameDefinitions_[n].first = static_cast<std::uint32_t>(definitions_.size());
        for (auto g = first; g != last; ++g)
            if (g + 1 == last || gathered[*(g + 1)].definition.settings != gathered[*g].definition.settings)
                definitions_.push_back(gathered[*g].definition);
        nameDefinitions_[n].count = static_cast<std::uint32_t>(definitions_.size()) - nameDefinitions_[n].first;
    }
    tail_ = {selectors_.find("*"), selectors_.find("body"), selectors_.find(":root"), selectors_.find("html")};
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

std::string_view CustomPropertyScope::TextCopies::keep(std::string_view text)
{
    if (text.size() > left) {
        const std::size_t size = std::max<std::size_t>(text.size(), 16384);
        blocks.push_back(std::make_unique<char[]>(size));
        next = blocks.back().get();
        left = size;
    }
    const std::string_view kept(next, text.size());
    std::copy(text.begin(), text.end(), next);
    next += text.size();
    left -= text.size();
    return kept;
}

std::uint32_t CustomPropertyScope::chainNumber(std::string_view selector) const
{
    const std::uint32_t hash = TextIndex::hash(selector);
    const std::uint32_t found = chainSelectors_.find(selector, hash);
    if (found != TextIndex::kNone) return found;
    chains_.emplace_back();
    return chainSelectors_.add(chainTexts_.keep(selector), hash);
}

const CustomPropertyScope::Chain &CustomPropertyScope::madeChain(std::uint32_t number) const
{
    Chain &chain = chains_[number];
    if (!chain.made) {
        makeChain(chainSelectors_.text(number), chain); // a view that stays put
        chain.made = true;
    }
    return chain;
}

std::vector<std::string_view> CustomPropertyScope::chainOf(std::string_view selector) const
{
    const std::uint32_t number = chainNumber(selector);
    const Chain &made = madeChain(number);
    std::vector<std::string_view> chain{chainSelectors_.text(number)};
    for (const std::uint32_t s : linksOf(made))
        if (selectors_.text(s) != selector) chain.push_back(selectors_.text(s));
    return chain;
}

void CustomPropertyScope::makeChain(std::string_view selector, Chain &made) const
{
    ChainScratch &w = scratch_;
    // Only the selectors that some rule sets anything for are kept.
    const std::size_t first = chainLinks_.size();
    auto add = [&](std::uint32_t settings) {
        const auto begin = chainLinks_.begin() + static_cast<std::ptrdiff_t>(first);
        if (settings != TextIndex::kNone && std::find(begin, chainLinks_.end(), settings) == chainLinks_.end())
            chainLinks_.push_back(settings);
    };
    add(selectors_.find(selector));
    auto find = [&](std::string_view candidate) {
        if (candidate != selector) add(selectors_.find(candidate));
    };
    w.compounds.clear();
    w.pieces.clear();
    forEachCompound(selector, [&](std::string_view text) {
        const std::size_t firstPiece = w.pieces.size();
        appendSimples(text, w.pieces);
        w.compounds.push_back({text, firstPiece, w.pieces.size()});
    });
    auto simples = [&](const Compound &c) {
        return std::span<const std::string_view>(w.pieces).subspan(c.first, c.last - c.first);
    };
    forEachPart(w.compounds.back().text, simples(w.compounds.back()), w.plain, find);
    add(tail_[0]); // *
    for (std::size_t k = w.compounds.size() - 1; k-- > 0;)
        forEachPart(w.compounds[k].text, simples(w.compounds[k]), w.plain, find);
    // Component sheets define a component's properties on its root class
    // and use them in the parts, which a document nests inside it
    // (".list-group-item" inside ".list-group", ".card-header" inside
    // ".card"): the class names cut at a "-" stand for those ancestors.
    for (std::size_t k = w.compounds.size(); k-- > 0;)
        for (std::string_view part : simples(w.compounds[k])) {
            if (part.size() < 2 || part[0] != '.') continue;
            std::size_t cut = part.rfind('-');
            if (cut == std::string_view::npos || cut <= 1 || !plainClass(part)) continue;
            for (; cut != std::string_view::npos && cut > 1; cut = part.rfind('-', cut - 1))
                find(part.substr(0, cut));
        }
    // The body is an ancestor of everything but the root element.
    const std::string_view subject = w.compounds.back().text;
    const bool root = w.compounds.size() == 1 && (subject == "html" || subject == ":root");
    if (!root) add(tail_[1]);
    add(tail_[2]);
    add(tail_[3]);
    made.links = {static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(chainLinks_.size() - first)};
}

const ComponentValues *CustomPropertyScope::lookup(const Chain &chain, std::string_view name) const
{
    if (chain.links.count == 0) return nullptr;
    const std::uint32_t found = names_.find(name);
    if (found == TextIndex::kNone) return nullptr;
    const Range run = nameDefinitions_[found];
    const auto defs = std::span<const Definition>(definitions_).subspan(run.first, run.count);
    for (const std::uint32_t settings : linksOf(chain)) {
        if (!settings_[settings].definesCustom) continue;
        const auto at = std::lower_bound(defs.begin(), defs.end(), settings,
                                         [](const Definition &d, std::uint32_t s) { return d.settings < s; });
        if (at != defs.end() && at->settings == settings) return &at->declaration->value();
    }
    return nullptr;
}

ValueScope CustomPropertyScope::valueScope(std::string_view selector) const
{
    ValueScope scope;
    // The chain is made on the first lookup: many rules with a var() have
    // only declarations that are dropped by their name before it is resolved.
    scope.customProperty = [this, number = chainNumber(selector)](std::string_view name) {
        return lookup(madeChain(number), name);
    };
    return scope;
}

const Declaration *CustomPropertyScope::winningDeclaration(std::string_view selector, FontProperty property) const
{
    const std::uint32_t found = selectors_.find(selector);
    return found == TextIndex::kNone ? nullptr : settings_[found].font[static_cast<std::size_t>(property)];
}

bool CustomPropertyScope::selectorSets(std::string_view selector, FontProperty property) const
{
    return winningDeclaration(selector, property) != nullptr;
}

std::optional<double> CustomPropertyScope::unitlessNumber(const ComponentValues &value, std::string_view selector) const
{
    return unitlessNumber(value, chain(selector), 0);
}

std::optional<double> CustomPropertyScope::unitlessNumber(std::span<const ComponentValue> value, const Chain &chain,
                                                          int depth) const
{
    const ComponentValue *v = single(value);
    if (!v || depth > 16) return std::nullopt;
    if (v->kind == ComponentValue::Kind::Token)
        return v->token.type == TokenType::Number ? std::optional<double>(v->token.number) : std::nullopt;
    if (v->kind != ComponentValue::Kind::Function || !equalsLower(v->token.value(), "var")) return std::nullopt;
    // var(--name) or var(--name, fallback)
    std::size_t i = 0;
    const auto &args = v->children;
    while (i < args.size() && args[i].token.type == TokenType::Whitespace) ++i;
    if (i >= args.size() || args[i].token.type != TokenType::Ident) return std::nullopt;
    if (const ComponentValues *found = lookup(chain, args[i].token.value())) return unitlessNumber(*found, chain, depth + 1);
    while (i < args.size() && !(args[i].kind == ComponentValue::Kind::Token && args[i].token.type == TokenType::Comma)) ++i;
    if (i >= args.size()) return std::nullopt;
    return unitlessNumber(std::span<const ComponentValue>(args).subspan(i + 1), chain, depth + 1);
}

} // namespace orvocss::lower
