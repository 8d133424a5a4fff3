// The rule level of the lowering. After flattening (sheet_flattening.cpp)
// every declaration is lowered for each selector of its rule with the
// custom properties that selector can see; then the rules are written in
// cascade order: layered rules before unlayered ones, and !important
// declarations restated at the end where a later declaration for the same
// selector would otherwise win in the filter's "last one wins".
#include "lowering.h"

#include "ascii_text.h"
#include "box_display.h"
#include "custom_properties.h"
#include "custom_property_scope.h"
#include "filter_properties.h"
#include "selector_lowering.h"
#include "sheet_flattening.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

namespace orvocss::lower {

namespace {

struct OutDeclaration {
    std::string property;
    std::string value;
    bool important = false;
    Precedence precedence;
};

// The selectors are views of the flattened rules' selectors, which stay
// until the sheet is written.
struct OutRule {
    std::vector<std::string_view> selectors;
    std::vector<OutDeclaration> declarations;
    std::size_t order = 0; // for sorting: rank, then source order
    std::uint32_t rank = 0;
};

bool filterUsesProperty(std::string_view property)
{
    const FilterProperty *p = findFilterProperty(property);
    return p && p->grammar != ValueGrammar::Unused;
}

// False for a value with a byte that would end the declaration or the block
// in the filter's scanner (which knows no quoting), or open a comment there.
bool filterCanReadValue(std::string_view value)
{
    return !value.empty() && value.find_first_of("{};") == std::string_view::npos &&
           value.find("/*") == std::string_view::npos && value.find("<!--") == std::string_view::npos &&
           value.find("-->") == std::string_view::npos;
}

std::string lowerAscii(std::string_view s)
{
    std::string out(s);
    for (char &c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return out;
}

std::string formatNumber(double v)
{
    char buffer[32];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 4);
    std::string s(buffer, r.ptr);
    if (s.find('.') != std::string::npos) {
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.') s.pop_back();
    }
    return s;
}

// The size in px that a lowered font-size value gives, relative to base.
std::optional<double> fontSizeInPx(const std::string &value, double base)
{
    double number = 0;
    const char *begin = value.data(), *end = value.data() + value.size();
    const auto r = std::from_chars(begin, end, number);
    if (r.ec != std::errc() || number <= 0) return std::nullopt;
    const std::string unit = lowerAscii(std::string_view(r.ptr, static_cast<std::size_t>(end - r.ptr)));
    if (unit == "px") return number;
    if (unit == "%") return number * base / 100;
    if (unit == "em" || unit == "rem") return number * base;
    if (unit == "pt") return number * 96 / 72;
    if (unit == "pc") return number * 16;
    if (unit == "in") return number * 96;
    if (unit == "cm") return number * 96 / 2.54;
    if (unit == "mm") return number * 96 / 25.4;
    return std::nullopt;
}

class SheetLowering {
public:
    SheetLowering(std::string_view css, const LowerOptions &options) : css_(css), options_(options) {}

    LoweredSheet run()
    {
        LoweredSheet out;
        std::vector<std::size_t> offsets;
        rules_ = flattenStyleSheet(css_, options_, out.dropped, offsets);
        scope_.build(rules_);
        rootFontSize_ = rootFontSize();
        std::vector<OutRule> lowered;
        for (std::size_t i = 0; i < rules_.size(); ++i) lowerRule(i, lowered, out.dropped, offsets);
        stateBlockDisplays(lowered);
        out.declarationsRead = declarationsRead_;
        out.declarationsKept = declarationsKept_;
        out.css = write(std::move(lowered));
        // Reports in source order, with lines.
        std::vector<std::size_t> order(out.dropped.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return offsets[a] < offsets[b]; });
        std::vector<DroppedItem> sorted;
        sorted.reserve(order.size());
        std::size_t line = 1, at = 0;
        for (std::size_t i : order) {
            const std::size_t offset = std::min(offsets[i], css_.size());
            // Lines are counted forward once over the whole text.
            for (; at < offset; ++at) {
                const char c = css_[at];
                if (c == '\n' || c == '\f' || (c == '\r' && (at + 1 >= css_.size() || css_[at + 1] != '\n'))) ++line;
            }
            DroppedItem item = std::move(out.dropped[i]);
            item.line = line;
            sorted.push_back(std::move(item));
        }
        out.dropped = std::move(sorted);
        return out;
    }

private:
    // The sheet's root font size: the font size of :root (or html, which
    // :root outweighs), relative to the user's default.
    double rootFontSize()
    {
        double size = options_.rootFontSize;
        for (const std::string root : {"html", ":root"}) {
            const Declaration *d = scope_.winningDeclaration(root, CustomPropertyScope::FontProperty::FontSize);
            if (!d) continue;
            ValueScope scope = scope_.valueScope(root);
            scope.rootFontSize = options_.rootFontSize;
            const ValueResult r = lowerDeclaration("font-size", d->value(), scope, options_);
            for (const auto &decl : r.declarations)
                if (decl.property == "font-size")
                    if (auto px = fontSizeInPx(decl.value, options_.rootFontSize)) size = *px;
        }
        return size;
    }

    // A style with a border, a padding or a vertical alignment and no
    // display is a table cell to the filter; where the browser shows a
    // block (box_display.h), one rule at the end says so. No lowered rule
    // of the selector sets a display (one that is dropped counts as none,
    // so that lowering the output again adds nothing), so its place
    // changes nothing else.
    static void stateBlockDisplays(std::vector<OutRule> &lowered)
    {
        std::unordered_set<std::string_view> seen;
        seen.reserve(lowered.size());
        for (const OutRule &rule : lowered)
            if (std::any_of(rule.declarations.begin(), rule.declarations.end(),
                            [](const OutDeclaration &d) { return d.property == "display"; }))
                seen.insert(rule.selectors.begin(), rule.selectors.end());
        OutRule blocks;
        for (const OutRule &rule : lowered) {
            if (std::none_of(rule.declarations.begin(), rule.declarations.end(),
                             [](const OutDeclaration &d) { return suggestsTableCell(d.property); }))
                continue;
            for (const auto &selector : rule.selectors)
                if (seen.insert(selector).second && subjectIsBlockBox(selector))
                    blocks.selectors.push_back(selector);
        }
        if (blocks.selectors.empty()) return;
        // Last in every order: after each layer and each source rule.
        const auto last = std::numeric_limits<std::uint32_t>::max();
        blocks.declarations.push_back({"display", "block", false, Precedence{false, last, lowered.size(), 0}});
        blocks.order = lowered.size();
        blocks.rank = last;
        lowered.push_back(std::move(blocks));
    }

    // The unitless line height that an element matching selector inherits
    // from an ancestor the selector names or from the root, if any.
    std::optional<double> inheritedLineHeightFactor(const std::string &selector)
    {
        const auto &chain = scope_.chainOf(selector);
        for (std::size_t k = 1; k < chain.size(); ++k) {
            const Declaration *d = scope_.winningDeclaration(chain[k], CustomPropertyScope::FontProperty::LineHeight);
            if (!d) continue;
            return scope_.unitlessNumber(d->value(), chain[k]);
        }
        return std::nullopt;
    }

    void lowerRule(std::size_t index, std::vector<OutRule> &out, std::vector<DroppedItem> &dropped,
                   std::vector<std::size_t> &offsets)
    {
        const FlatRule &rule = rules_[index];
        bool anyVar = false, anyDeclaration = false;
        for (const auto &d : rule.declarations) {
            if (d.name.view().starts_with("--")) continue;
            anyDeclaration = true;
            if (containsVar(d.value())) anyVar = true;
        }
        if (!anyDeclaration) return;
        auto &groups = groups_;
        groups.clear();
        std::vector<bool> &reported = reported_, &kept = kept_;
        reported.assign(rule.declarations.size(), false);
        kept.assign(rule.declarations.size(), false);
        for (std::size_t s = 0; s < rule.selectors.size(); ++s) {
            const std::string &selector = rule.selectors[s];
            if (s > 0 && !anyVar) {
                groups.front().second.push_back(selector);
                continue;
            }
            std::vector<OutDeclaration> declarations =
                lowerFor(index, selector, anyVar, reported, kept, dropped, offsets);
            auto same = std::find_if(groups.begin(), groups.end(), [&](const auto &g) {
                return g.first.size() == declarations.size() &&
                       std::equal(g.first.begin(), g.first.end(), declarations.begin(), [](const auto &a, const auto &b) {
                           return a.property == b.property && a.value == b.value && a.important == b.important;
                       });
            });
            if (same != groups.end()) {
                same->second.push_back(selector);
                continue;
            }
            // Without a var() every selector joins the first group.
            std::vector<std::string_view> selectors;
            selectors.reserve(anyVar ? 1 : rule.selectors.size());
            selectors.push_back(selector);
            groups.emplace_back(std::move(declarations), std::move(selectors));
        }
        // The values read for this rule are read again from the text if
        // another rule asks for them; the definitions of custom properties
        // stay, as lookups hold them.
        for (const auto &d : rule.declarations)
            if (!d.name.view().starts_with("--")) {
                ++declarationsRead_;
                d.release();
            }
        declarationsKept_ += static_cast<std::size_t>(std::count(kept.begin(), kept.end(), true));
        for (auto &[declarations, selectors] : groups) {
            if (declarations.empty()) continue;
            OutRule r;
            r.selectors = std::move(selectors);
            r.declarations = std::move(declarations);
            r.order = index;
            r.rank = scope_.rankOf(rule.layer);
            out.push_back(std::move(r));
        }
    }

    // anyVar: whether a declaration of the rule holds a var(); only then
    // are the custom properties that the selector sees looked up.
    std::vector<OutDeclaration> lowerFor(std::size_t index, const std::string &selector, bool anyVar,
                                         std::vector<bool> &reported, std::vector<bool> &kept,
                                         std::vector<DroppedItem> &dropped, std::vector<std::size_t> &offsets)
    {
        const FlatRule &rule = rules_[index];
        ValueScope scope = anyVar ? scope_.valueScope(selector) : ValueScope{};
        scope.rootFontSize = rootFontSize_;
        // currentcolor: the rule's own colour, when it lowers to one.
        for (const auto &d : rule.declarations)
            if (equalsLower(d.name, "color")) {
                const ValueResult r = lowerDeclaration("color", d.value(), scope, options_);
                for (const auto &ld : r.declarations)
                    if (ld.property == "color" && !ld.value.empty() && ld.value[0] == '#') scope.currentColour = ld.value;
            }
        std::vector<OutDeclaration> out;
        out.reserve(rule.declarations.size());
        const std::uint32_t rank = scope_.rankOf(rule.layer);
        for (std::size_t k = 0; k < rule.declarations.size(); ++k) {
            const Declaration &d = rule.declarations[k];
            if (d.name.view().starts_with("--")) continue;
            auto drop = [&](std::string reason) {
                if (reported[k]) return;
                reported[k] = true;
                const std::string value = serialize(d.value());
                std::string item;
                item.reserve(d.name.view().size() + 2 + value.size());
                item.append(d.name.view()).append(": ").append(value);
                dropped.push_back({0, std::move(item), std::move(reason)});
                offsets.push_back(d.offset);
            };
            ValueResult r = lowerDeclaration(d.name, d.value(), scope, options_);
            if (r.declarations.empty()) {
                drop(r.dropReason.empty() ? "the value cannot be lowered" : r.dropReason);
                continue;
            }
            bool used = false;
            std::string unusable;
            for (auto &ld : r.declarations) {
                if (!filterUsesProperty(ld.property)) {
                    unusable = "the filter has no use for \"" + std::string(ld.property) + "\"";
                    continue;
                }
                if (!filterCanReadValue(ld.value)) {
                    unusable = "the filter cannot read the value \"" + ld.value + "\"";
                    continue;
                }
                const bool fontSize = ld.property == "font-size";
                out.push_back({std::string(ld.property), std::move(ld.value), d.important,
                               precedence(rank, d.important, index, k)});
                used = true;
                if (fontSize) restateLineHeight(selector, out);
            }
            if (!used) drop(unusable);
            else kept[k] = true;
        }
        return out;
    }

    // A unitless line height inherited from an ancestor is a factor of the
    // element's own font size; lowered to a percentage it would be one of
    // the ancestor's. So a rule that sets a font size states the line height
    // again, unless its selector sets one itself.
    void restateLineHeight(const std::string &selector, std::vector<OutDeclaration> &out)
    {
        using Font = CustomPropertyScope::FontProperty;
        if (scope_.selectorSets(selector, Font::LineHeight) || scope_.selectorSets(selector, Font::Font)) return;
        const auto factor = inheritedLineHeightFactor(selector);
        if (!factor) return;
        // Written as the value lowering writes the percentage (0% is 0px),
        // so that lowering the output again keeps it; a factor that gives no
        // valid line height (a negative one) is not restated.
        const ValueResult lowered = lowerDeclaration(
            "line-height", parseComponentValues(formatNumber(*factor * 100) + "%"), ValueScope{}, options_);
        if (lowered.declarations.size() != 1 || lowered.declarations.front().property != "line-height") return;
        OutDeclaration restated = out.back();
        restated.property = "line-height";
        restated.value = lowered.declarations.front().value;
        out.push_back(std::move(restated));
    }

    Precedence precedence(std::uint32_t rank, bool important, std::size_t rule, std::size_t declaration) const
    {
        const std::uint32_t adjusted = important ? scope_.rankCount() - rank : rank;
        return Precedence{important, adjusted, rule, declaration};
    }

    // The properties that one longhand or shorthand of the same family can
    // override: "margin" for margin-top, "font" for line-height.
    static std::string_view family(std::string_view property)
    {
        for (std::string_view f : {"margin", "padding", "border", "list-style", "background", "text-decoration", "outline"})
            if (property.substr(0, f.size()) == f && (property.size() == f.size() || property[f.size()] == '-')) return f;
        if (property.substr(0, 4) == "font" || property == "line-height") return "font";
        return property;
    }

    std::string write(std::vector<OutRule> rules)
    {
        std::stable_sort(rules.begin(), rules.end(), [](const OutRule &a, const OutRule &b) {
            return std::tie(a.rank, a.order) < std::tie(b.rank, b.order);
        });
        // Each declaration's place in the output, per selector and family.
        struct Placed {
            std::size_t position;
            Precedence precedence;
            const OutRule *rule;
            const OutDeclaration *declaration;
        };
        // Places are kept only for the selector and family pairs that an
        // !important declaration has: no other pair can need a restatement.
        // The keys are views of the rules' own strings, which stay put here.
        using Key = std::pair<std::string_view, std::string_view>;
        struct KeyHash {
            std::size_t operator()(const Key &k) const
            {
                const std::hash<std::string_view> h;
                return h(k.first) * 31 + h(k.second);
            }
        };
        std::unordered_set<Key, KeyHash> importantKeys;
        for (const OutRule &rule : rules)
            for (const auto &d : rule.declarations)
                if (d.important)
                    for (const auto &s : rule.selectors) importantKeys.insert({s, family(d.property)});
        std::unordered_map<Key, std::vector<Placed>, KeyHash> placed;
        std::vector<Placed> importants;
        std::size_t position = 0;
        std::string css;
        css.reserve(css_.size());
        for (const OutRule &rule : rules) {
            writeRuleStart(css, rule.selectors);
            // Normal declarations first, then the rule's !important ones.
            for (int pass = 0; pass < 2; ++pass)
                for (const auto &d : rule.declarations) {
                    if (d.important != (pass == 1)) continue;
                    writeDeclaration(css, d);
                    const Placed p{position++, d.precedence, &rule, &d};
                    if (!importantKeys.empty()) {
                        const std::string_view f = family(d.property);
                        for (const auto &s : rule.selectors) {
                            const Key key{s, f};
                            if (importantKeys.count(key)) placed[key].push_back(p);
                        }
                    }
                    if (d.important) importants.push_back(p);
                }
            css += "}\n";
        }
        // An !important declaration that something weaker follows for the
        // same selector is restated at the end, and with it every stronger
        // one that it would then follow.
        std::set<std::size_t> restated;
        std::vector<std::size_t> work;
        for (const Placed &p : importants)
            for (const auto &s : p.rule->selectors)
                for (const Placed &later : placed[{s, family(p.declaration->property)}])
                    if (later.position > p.position && later.precedence < p.precedence &&
                        restated.insert(p.position).second)
                        work.push_back(p.position);
        std::map<std::size_t, Placed> byPosition;
        for (const Placed &p : importants) byPosition.emplace(p.position, p);
        while (!work.empty()) {
            const Placed p = byPosition.at(work.back());
            work.pop_back();
            for (const auto &s : p.rule->selectors)
                for (const Placed &other : placed[{s, family(p.declaration->property)}])
                    if (other.declaration->important && p.precedence < other.precedence &&
                        restated.insert(other.position).second)
                        work.push_back(other.position);
        }
        std::vector<Placed> again;
        for (std::size_t pos : restated) again.push_back(byPosition.at(pos));
        std::stable_sort(again.begin(), again.end(),
                         [](const Placed &a, const Placed &b) { return a.precedence < b.precedence; });
        const OutRule *open = nullptr;
        for (const Placed &p : again) {
            if (open != p.rule) {
                if (open) css += "}\n";
                writeRuleStart(css, p.rule->selectors);
                open = p.rule;
            }
            writeDeclaration(css, *p.declaration);
        }
        if (open) css += "}\n";
        return css;
    }

    static void writeDeclaration(std::string &css, const OutDeclaration &d)
    {
        css += '\t';
        css += d.property;
        css += ": ";
        css += d.value;
        css += ";\n";
    }

    static void writeRuleStart(std::string &css, const std::vector<std::string_view> &selectors)
    {
        for (std::size_t i = 0; i < selectors.size(); ++i) {
            if (i > 0) css += ", ";
            css += selectors[i];
        }
        css += " {\n";
    }

    std::string_view css_;
    const LowerOptions &options_;
    std::vector<FlatRule> rules_;
    CustomPropertyScope scope_;
    double rootFontSize_ = 16;
    // Scratch of lowerRule, kept between rules for its capacity: the
    // groups of selectors whose declarations lower alike, and per
    // declaration whether it was reported as dropped and kept for some
    // selector.
    std::vector<std::pair<std::vector<OutDeclaration>, std::vector<std::string_view>>> groups_;
    std::vector<bool> reported_, kept_;
    std::size_t declarationsRead_ = 0, declarationsKept_ = 0;
};

} // namespace

LoweredSheet lowerStyleSheet(std::string_view css, const LowerOptions &options)
{
    return SheetLowering(css, options).run();
}

} // namespace orvocss::lower
