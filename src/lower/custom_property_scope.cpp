#include "custom_property_scope.h"

#include <algorithm>
#include <cctype>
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
    case 9: return sameAsciiNoCase(name, "font-size") ? 0 : -1;
    case 11: return sameAsciiNoCase(name, "line-height") ? 1 : -1;
    case 4: return sameAsciiNoCase(name, "font") ? 2 : -1;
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
    // settings of its selectors, found once per rule. A custom property name
    // is numbered when first seen (the number held in its range until the
    // definitions are placed); its definitions are gathered per rule and
    // selector, then grouped by name.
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
    std::vector<Settings *> ruleSettings;
    std::vector<Gathered> gathered;
    for (std::size_t i = 0; i < rules.size(); ++i) {
        const FlatRule &rule = rules[i];
        indexed.clear();
        for (std::size_t k = 0; k < rule.declarations.size(); ++k) {
            const Declaration &d = rule.declarations[k];
            const bool custom = d.name.view().starts_with("--");
            const int font = custom ? -1 : fontPropertyIndex(d.name);
            if (!custom && font < 0) continue;
            std::uint32_t name = 0;
            if (custom)
                name = names_.try_emplace(d.name.view(), Range{static_cast<std::uint32_t>(names_.size()), 0})
                           .first->second.first;
            indexed.push_back({&d, font, name, precedenceOf(i, k)});
        }
        if (indexed.empty()) continue;
        ruleSettings.clear();
        for (const auto &s : rule.selectors) ruleSettings.push_back(&settings_[s]);
        for (const Indexed &x : indexed)
            for (Settings *settings : ruleSettings) {
                if (x.font < 0) {
                    settings->definesCustom = true;
                    gathered.push_back({x.name, {settings, x.declaration}, x.precedence});
                    continue;
                }
                Winner &w = settings->font[static_cast<std::size_t>(x.font)];
                if (!w.declaration || w.precedence < x.precedence) w = Winner{x.declaration, x.precedence};
            }
    }
    // Grouped by name (counted, then placed), and within a name by settings:
    // one definition per name and selector, the cascade winner.
    std::vector<std::uint32_t> start(names_.size() + 1, 0);
    for (const Gathered &g : gathered) ++start[g.name + 1];
    for (std::size_t n = 0; n < names_.size(); ++n) start[n + 1] += start[n];
    // The order is held as indices into gathered, which is not copied.
    std::vector<std::uint32_t> byName(gathered.size());
    {
        std::vector<std::uint32_t> next(start.begin(), start.end() - 1);
        for (std::size_t i = 0; i < gathered.size(); ++i) byName[next[gathered[i].name]++] = static_cast<std::uint32_t>(i);
    }
    const std::less<const Settings *> before;
    std::vector<Range> placed(names_.size());
    definitions_.clear();
    definitions_.reserve(byName.size());
    for (std::size_t n = 0; n < names_.size(); ++n) {
        const auto first = byName.begin() + start[n], last = byName.begin() + start[n + 1];
        std::sort(first, last, [&](std::uint32_t i, std::uint32_t j) {
            const Gathered &a = gathered[i], &b = gathered[j];
            const Settings *x = a.definition.settings, *y = b.definition.settings;
            return x != y ? before(x, y) : a.precedence < b.precedence;
        });
        placed[n].first = static_cast<std::uint32_t>(definitions_.size());
        for (auto g = first; g != last; ++g)
            if (g + 1 == last || gathered[*(g + 1)].definition.settings != gathered[*g].definition.settings)
                definitions_.push_back(gathered[*g].definition);
        placed[n].count = static_cast<std::uint32_t>(definitions_.size()) - placed[n].first;
    }
    for (auto &entry : names_) entry.second = placed[entry.second.first];
    tail_ = {findSettings("*"), findSettings("body"), findSettings(":root"), findSettings("html")};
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

const CustomPropertyScope::SettingsEntry *CustomPropertyScope::findSettings(std::string_view selector) const
{
    const auto found = settings_.find(selector);
    return found == settings_.end() ? nullptr : &*found;
}

CustomPropertyScope::ChainEntry &CustomPropertyScope::chainEntry(std::string_view selector) const
{
    const auto found = chains_.find(selector);
    if (found != chains_.end()) return *found;
    return *chains_.emplace(keepSelector(selector), Chain{}).first;
}

std::string_view CustomPropertyScope::keepSelector(std::string_view selector) const
{
    constexpr std::size_t blockSize = 16 * 1024;
    if (selectorTexts_.empty() ||
        selectorTexts_.front().capacity() - selectorTexts_.front().size() < selector.size())
        selectorTexts_.emplace_front().reserve(std::max(blockSize, selector.size()));
    std::string &block = selectorTexts_.front();
    const std::size_t at = block.size();
    block.append(selector); // within the room made: the block does not move
    return std::string_view(block).substr(at, selector.size());
}

const CustomPropertyScope::Chain &CustomPropertyScope::madeChain(ChainEntry &entry) const
{
    Chain &chain = entry.second;
    if (!chain.made) {
        makeChain(entry.first, chain); // the key: a view that stays put
        chain.made = true;
    }
    return chain;
}

std::vector<std::string_view> CustomPropertyScope::chainOf(std::string_view selector) const
{
    ChainEntry &entry = chainEntry(selector);
    const Chain &made = madeChain(entry);
    std::vector<std::string_view> chain{entry.first};
    for (const SettingsEntry *s : linksOf(made))
        if (s->first != selector) chain.push_back(s->first);
    return chain;
}

void CustomPropertyScope::makeChain(std::string_view selector, Chain &made) const
{
    ChainScratch &w = scratch_;
    // Only the selectors that some rule sets anything for are kept.
    const std::size_t first = chainLinks_.size();
    auto add = [&](const SettingsEntry *entry) {
        const auto begin = chainLinks_.begin() + static_cast<std::ptrdiff_t>(first);
        if (entry && std::find(begin, chainLinks_.end(), entry) == chainLinks_.end()) chainLinks_.push_back(entry);
    };
    add(findSettings(selector));
    auto find = [&](std::string_view candidate) {
        if (candidate != selector) add(findSettings(candidate));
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
    const auto found = names_.find(name);
    if (found == names_.end()) return nullptr;
    const auto defs = std::span<const Definition>(definitions_).subspan(found->second.first, found->second.count);
    const std::less<const Settings *> before;
    for (const SettingsEntry *entry : linksOf(chain)) {
        if (!entry->second.definesCustom) continue;
        const Settings *settings = &entry->second;
        const auto at = std::lower_bound(defs.begin(), defs.end(), settings,
                                         [&](const Definition &d, const Settings *s) { return before(d.settings, s); });
        if (at != defs.end() && at->settings == settings) return &at->declaration->value();
    }
    return nullptr;
}

ValueScope CustomPropertyScope::valueScope(std::string_view selector) const
{
    ValueScope scope;
    // The chain is made on the first lookup: many rules with a var() have
    // only declarations that are dropped by their name before it is resolved.
    scope.customProperty = [this, entry = &chainEntry(selector)](std::string_view name) {
        return lookup(madeChain(*entry), name);
    };
    return scope;
}

const Declaration *CustomPropertyScope::winningDeclaration(std::string_view selector, FontProperty property) const
{
    const SettingsEntry *found = findSettings(selector);
    return found ? found->second.font[static_cast<std::size_t>(property)].declaration : nullptr;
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
    if (v->kind != ComponentValue::Kind::Function || !sameAsciiNoCase(v->token.value(), "var")) return std::nullopt;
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
