// The rule level of the lowering. After flattening (sheet_flattening.cpp)
// every declaration is lowered for each selector of its rule with the
// custom properties that selector can see, and each lowered rule is
// written at once to the text of its cascade layer, so that the rules come
// out in cascade order (layered rules before unlayered ones) when the
// texts are joined. At the end, !important declarations are restated where
// a later declaration for the same selector would otherwise win in the
// filter's "last one wins"; only what that and the block displays need is
// kept of the rules written before.
#include "lowering.h"

#include "ascii_text.h"
#include "box_display.h"
#include "custom_properties.h"
#include "custom_property_scope.h"
#include "filter_properties.h"
#include "selector_lowering.h"
#include "sheet_flattening.h"

#include "model/byte_search.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <unordered_map>

namespace orvocss::lower {

namespace {

// The declarations that one selector of a rule lowers to, each written as
// the output has it ("\tproperty: value;\n") into one text, in the rule's
// order.
struct LoweredBlock {
    struct Item {
        std::size_t begin = 0, size = 0; // of the written declaration in text
        std::size_t propertySize = 0;
        std::string_view filterName;     // the property as the filter's list has it
        bool important = false;
        Precedence precedence;
    };
    std::string text;
    std::vector<Item> items;

    void clear()
    {
        text.clear();
        items.clear();
    }
    void add(std::string_view property, std::string_view value, std::string_view filterName, bool important,
             Precedence precedence)
    {
        Item item{text.size(), 0, property.size(), filterName, important, precedence};
        text += '\t';
        text += property;
        text += ": ";
        text += value;
        text += ";\n";
        item.size = text.size() - item.begin;
        items.push_back(item);
    }
    std::string_view written(const Item &item) const { return std::string_view(text).substr(item.begin, item.size); }
    std::string_view property(const Item &item) const { return written(item).substr(1, item.propertySize); }
    // The same properties, values and importance, in the same order.
    bool sameAs(const LoweredBlock &other) const
    {
        return items.size() == other.items.size() &&
               std::equal(items.begin(), items.end(), other.items.begin(), [&](const Item &a, const Item &b) {
                   return a.important == b.important && a.propertySize == b.propertySize &&
                          written(a) == other.written(b);
               });
    }
};

// Whether currentcolor stands anywhere in the value, also inside functions
// (color-mix(), relative colours).
bool mentionsCurrentColour(const ComponentValues &values)
{
    for (const auto &v : values) {
        if (v.kind != ComponentValue::Kind::Token) {
            if (mentionsCurrentColour(v.children)) return true;
        } else if (v.token.type == TokenType::Ident && equalsLower(v.token.value(), "currentcolor")) {
            return true;
        }
    }
    return false;
}

// The filter's entry for a property that it uses, or null.
const FilterProperty *usedFilterProperty(std::string_view property)
{
    const FilterProperty *p = findFilterProperty(property);
    return p && p->grammar != ValueGrammar::Unused ? p : nullptr;
}

// False for a value with a byte that would end the declaration or the block
// in the filter's scanner (which knows no quoting), or open a comment there.
// One look at each byte: the values are short, and most hold none of these.
bool filterCanReadValue(std::string_view value)
{
    if (value.empty()) return false;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const std::string_view rest = value.substr(i);
        switch (value[i]) {
        case '{':
        case '}':
        case ';': return false;
        case '/':
            if (rest.starts_with("/*")) return false;
            break;
        case '<':
            if (rest.starts_with("<!--")) return false;
            break;
        case '-':
            if (rest.starts_with("-->")) return false;
            break;
        default: break;
        }
    }
    return true;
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

constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

// A selector with an !important declaration somewhere: its declarations'
// places are kept for the restatement at the end.
struct SelectorFacts {
    std::size_t families = kNone; // its first FamilyPlaces
};

// The selectors with an !important declaration, by their text (views of
// the flattened rules' selectors), in one open-addressing table: every
// written selector is looked up, and an entry needs no allocation of its
// own. The most entries are known before the first insertion.
class ImportantSelectors {
public:
    explicit ImportantSelectors(std::size_t most)
    {
        std::size_t size = 16;
        while (size < 2 * most) size *= 2;
        slots_.resize(most > 0 ? size : 0);
    }
    bool empty() const { return count_ == 0; }
    void insert(std::string_view selector)
    {
        Slot &slot = slotOf(selector);
        if (slot.used) return;
        slot = Slot{selector, true, {}};
        ++count_;
    }
    SelectorFacts *find(std::string_view selector)
    {
        if (count_ == 0) return nullptr;
        Slot &slot = slotOf(selector);
        return slot.used ? &slot.facts : nullptr;
    }

private:
    struct Slot {
        std::string_view selector;
        bool used = false;
        SelectorFacts facts;
    };
    // The selector's slot, or the free one where it would go (the table
    // is at most half full, so there is always one).
    Slot &slotOf(std::string_view selector)
    {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = std::hash<std::string_view>()(selector) & mask;; i = (i + 1) & mask)
            if (!slots_[i].used || slots_[i].selector == selector) return slots_[i];
    }
    std::vector<Slot> slots_;
    std::size_t count_ = 0;
};

// The places kept for a selector and a family (a static text), as a list
// through the PlaceLinks; a selector's families are a list too.
struct FamilyPlaces {
    std::string_view family;
    std::size_t first = kNone; // a PlaceLink
    std::size_t next = kNone;  // the selector's next family
};
struct PlaceLink {
    std::size_t placement = 0;
    std::size_t next = kNone;
};

// A written rule with a selector that has an !important declaration: its
// start ("a, b {\n") in its rank's text, then (once the texts are joined)
// in the sheet's, and the range of those of its selectors.
struct PlacedRule {
    std::uint32_t rank = 0;
    std::size_t begin = 0, size = 0;
    std::size_t keyedBegin = 0, keyedEnd = 0;
};

// A written declaration of such a rule, with its place like the rule's.
struct Placement {
    std::size_t position = 0, size = 0;
    Precedence precedence;
    std::size_t rule = 0; // a PlacedRule
    std::string_view family;
    bool important = false;
};

class SheetLowering {
public:
    SheetLowering(std::string_view css, const LowerOptions &options)
        : css_(css), options_(options),
          hasFormFeedOrReturn_(css.find('\f') != std::string_view::npos || css.find('\r') != std::string_view::npos)
    {
    }

    LoweredSheet run()
    {
        LoweredSheet out;
        std::vector<std::size_t> offsets;
        rules_ = flattenStyleSheet(css_, options_, out.dropped, offsets);
        scope_.build(rules_);
        rootFontSize_ = rootFontSize();
        noteImportantSelectors();
        texts_.resize(scope_.rankCount());
        texts_.back().reserve(css_.size());
        for (std::size_t i = 0; i < rules_.size(); ++i) lowerRule(i, out.dropped, offsets);
        out.declarationsRead = declarationsRead_;
        out.declarationsKept = declarationsKept_;
        out.css = joinTexts();
        stateBlockDisplays(out.css);
        restateImportants(out.css);
        out.dropped = inSourceOrder(std::move(out.dropped), offsets);
        return out;
    }

private:
    // Reports in source order, with lines.
    std::vector<DroppedItem> inSourceOrder(std::vector<DroppedItem> dropped, const std::vector<std::size_t> &offsets) const
    {
        std::vector<std::size_t> order(dropped.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return offsets[a] < offsets[b]; });
        std::vector<DroppedItem> sorted;
        sorted.reserve(order.size());
        std::size_t line = 1, at = 0;
        for (std::size_t i : order) {
            // Lines are counted forward once over the whole text.
            const std::size_t offset = std::max(at, std::min(offsets[i], css_.size()));
            line += lineBreaks(at, offset);
            at = offset;
            sorted.push_back(std::move(dropped[i]));
            sorted.back().line = line;
        }
        return sorted;
    }

    // The line ends in [from, to): LF, FF, and CR where no LF follows.
    std::size_t lineBreaks(std::size_t from, std::size_t to) const
    {
        const std::string_view part = css_.substr(from, to - from);
        std::size_t breaks = orvo::byte_search::countByte(part, '\n');
        // FF and CR are rare: found one by one, in a text that has any.
        if (!hasFormFeedOrReturn_) return breaks;
        for (std::size_t ff = part.find('\f'); ff != std::string_view::npos; ff = part.find('\f', ff + 1)) ++breaks;
        for (std::size_t cr = part.find('\r'); cr != std::string_view::npos; cr = part.find('\r', cr + 1))
            if (from + cr + 1 >= css_.size() || css_[from + cr + 1] != '\n') ++breaks;
        return breaks;
    }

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

    // Only a selector with an !important declaration somewhere can need a
    // restatement at the end, so only its declarations' places are kept.
    void noteImportantSelectors()
    {
        auto hasImportant = [](const FlatRule &rule) {
            return std::any_of(rule.declarations.begin(), rule.declarations.end(),
                               [](const Declaration &d) { return d.important && !d.name.view().starts_with("--"); });
        };
        std::vector<const FlatRule *> important;
        std::size_t most = 0;
        for (const FlatRule &rule : rules_)
            if (hasImportant(rule)) {
                important.push_back(&rule);
                most += rule.selectors.size();
            }
        importantSelectors_ = ImportantSelectors(most);
        for (const FlatRule *rule : important)
            for (const auto &s : rule->selectors) importantSelectors_.insert(s);
    }

    // A style with a border, a padding or a vertical alignment and no
    // display is a table cell to the filter; where the browser shows a
    // block (box_display.h), one rule at the end says so. No lowered rule
    // of the selector sets a display (one that is dropped counts as none,
    // so that lowering the output again adds nothing), so its place
    // changes nothing else.
    void stateBlockDisplays(std::string &css)
    {
        if (tableCellSelectors_.empty()) return;
        // Per candidate: whether its display is set, or decided here (once).
        std::unordered_map<std::string_view, bool> settled;
        settled.reserve(tableCellSelectors_.size());
        for (const auto &selector : tableCellSelectors_) settled.emplace(selector, false);
        for (const auto &selector : displaySelectors_)
            if (auto found = settled.find(selector); found != settled.end()) found->second = true;
        std::vector<std::string_view> blocks;
        for (const auto &selector : tableCellSelectors_) {
            bool &done = settled.find(selector)->second;
            if (done) continue;
            done = true;
            if (subjectIsBlockBox(selector)) blocks.push_back(selector);
        }
        if (blocks.empty()) return;
        // Last in every order: after each layer and each source rule.
        writeRuleStart(css, blocks);
        css += "\tdisplay: block;\n}\n";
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

    // Selectors whose declarations lower alike share one output rule.
    struct Group {
        LoweredBlock block;
        std::vector<std::string_view> selectors;
    };

    void lowerRule(std::size_t index, std::vector<DroppedItem> &dropped, std::vector<std::size_t> &offsets)
    {
        const FlatRule &rule = rules_[index];
        const std::size_t count = rule.declarations.size();
        declarationState_.assign(count, 0);
        bool anyVar = false, anyDeclaration = false;
        for (std::size_t k = 0; k < count; ++k) {
            const Declaration &d = rule.declarations[k];
            if (d.name.view().starts_with("--")) continue;
            anyDeclaration = true;
            if (containsVar(d.value())) {
                anyVar = true;
                declarationState_[k] |= HasVar;
            }
        }
        if (!anyDeclaration) return;
        // What a selector sees reaches a value only through var() and
        // currentcolor: a value with neither lowers alike for each selector
        // of the rule (and whatever the rule's colour), so it is lowered
        // once. That is looked at where it can save a lowering: for every
        // declaration when the rule is lowered for several selectors, and
        // for the rule's colour, which is lowered first for currentcolor.
        const bool eachSelector = anyVar && rule.selectors.size() > 1;
        if (shared_.size() < count) shared_.resize(count);
        for (std::size_t k = 0; k < count; ++k) {
            const Declaration &d = rule.declarations[k];
            if (d.name.view().starts_with("--") || (declarationState_[k] & HasVar)) continue;
            if ((eachSelector || d.name.view() == "color") && !mentionsCurrentColour(d.value()))
                declarationState_[k] |= SameForAll;
        }
        // Without layers every rule has the one rank.
        const std::uint32_t rank = scope_.rankCount() == 1 ? 0 : scope_.rankOf(rule.layer);
        // groups_ keeps its slots (and their capacity) between rules; the
        // first groupCount are this rule's, the next one is scratch.
        std::size_t groupCount = 0;
        for (std::size_t s = 0; s < rule.selectors.size(); ++s) {
            const std::string &selector = rule.selectors[s];
            if (s > 0 && !anyVar) {
                // Without a var() every selector joins the first group.
                groups_.front().selectors.push_back(selector);
                continue;
            }
            if (groupCount == groups_.size()) groups_.emplace_back();
            Group &group = groups_[groupCount];
            group.block.clear();
            lowerFor(index, rank, selector, anyVar, group.block, dropped, offsets);
            auto same = std::find_if(groups_.begin(), groups_.begin() + static_cast<std::ptrdiff_t>(groupCount),
                                     [&](const Group &g) { return g.block.sameAs(group.block); });
            if (same != groups_.begin() + static_cast<std::ptrdiff_t>(groupCount)) {
                same->selectors.push_back(selector);
                continue;
            }
            group.selectors.clear();
            group.selectors.push_back(selector);
            ++groupCount;
        }
        // The values read for this rule are read again from the text if
        // another rule asks for them; the definitions of custom properties
        // stay, as lookups hold them.
        for (const auto &d : rule.declarations)
            if (!d.name.view().starts_with("--")) {
                ++declarationsRead_;
                d.release();
            }
        declarationsKept_ += static_cast<std::size_t>(
            std::count_if(declarationState_.begin(), declarationState_.end(), [](std::uint8_t f) { return f & Kept; }));
        for (std::size_t g = 0; g < groupCount; ++g) write(groups_[g], rank);
    }

    // Per declaration of the rule being lowered: reported as dropped, kept
    // for some selector, holding a var(), lowered alike for each selector
    // (SameForAll) and lowered so (in shared_).
    enum : std::uint8_t { Reported = 1, Kept = 2, HasVar = 4, SameForAll = 8, Shared = 16 };

    // The rule's result for declaration k, which lowers alike for each
    // selector: lowered on first use.
    ValueResult &shared(std::size_t k, const Declaration &d, const ValueScope &scope)
    {
        if (!(declarationState_[k] & Shared)) {
            lowerDeclaration(d.name, d.value(), scope, options_, shared_[k]);
            declarationState_[k] |= Shared;
        }
        return shared_[k];
    }

    void drop(const Declaration &d, std::size_t k, std::string reason, std::vector<DroppedItem> &dropped,
              std::vector<std::size_t> &offsets)
    {
        declarationState_[k] |= Reported;
        const std::string value = serialize(d.value());
        std::string item;
        item.reserve(d.name.view().size() + 2 + value.size());
        item.append(d.name.view()).append(": ").append(value);
        dropped.push_back({0, std::move(item), std::move(reason)});
        offsets.push_back(d.offset);
    }

    // anyVar: whether a declaration of the rule holds a var(); only then
    // are the custom properties that the selector sees looked up.
    void lowerFor(std::size_t index, std::uint32_t rank, const std::string &selector, bool anyVar, LoweredBlock &out,
                  std::vector<DroppedItem> &dropped, std::vector<std::size_t> &offsets)
    {
        const FlatRule &rule = rules_[index];
        ValueScope scope = anyVar ? scope_.valueScope(selector) : ValueScope{};
        scope.rootFontSize = rootFontSize_;
        // currentcolor: the rule's own colour, when it lowers to one (a hex
        // colour, or a name the filter knows, which stays as written).
        for (std::size_t k = 0; k < rule.declarations.size(); ++k) {
            const Declaration &d = rule.declarations[k];
            if (!equalsLower(d.name, "color")) continue;
            const bool same = d.name.view() == "color" && (declarationState_[k] & SameForAll);
            if (!same) lowerDeclaration("color", d.value(), scope, options_, lowered_);
            const ValueResult &r = same ? shared(k, d, scope) : lowered_;
            for (const auto &ld : r.declarations)
                if (ld.property == "color" && !ld.value.empty()) scope.currentColour = ld.value;
        }
        for (std::size_t k = 0; k < rule.declarations.size(); ++k) {
            const Declaration &d = rule.declarations[k];
            if (d.name.view().starts_with("--")) continue;
            const bool reported = declarationState_[k] & Reported;
            const bool same = declarationState_[k] & SameForAll;
            if (!same) lowerDeclaration(d.name, d.value(), scope, options_, lowered_);
            // Its reason is moved out: later selectors find it reported.
            ValueResult &r = same ? shared(k, d, scope) : lowered_;
            if (r.declarations.empty()) {
                if (!reported)
                    drop(d, k, r.dropReason.empty() ? "the value cannot be lowered" : std::move(r.dropReason), dropped,
                         offsets);
                continue;
            }
            bool used = false;
            // The last lowered declaration that the filter cannot take, for
            // the report when none is used for this selector.
            const LoweredDeclaration *unusable = nullptr;
            bool unreadable = false;
            for (const auto &ld : r.declarations) {
                const FilterProperty *property = usedFilterProperty(ld.property);
                if (!property || !filterCanReadValue(ld.value)) {
                    unusable = &ld;
                    unreadable = property != nullptr;
                    continue;
                }
                out.add(ld.property, ld.value, property->name, d.important,
                        precedence(rank, d.important, index, k));
                used = true;
                if (ld.property == "font-size") restateLineHeight(selector, out);
            }
            if (used) declarationState_[k] |= Kept;
            else if (!reported)
                drop(d, k,
                     unreadable ? "the filter cannot read the value \"" + unusable->value + "\""
                                : "the filter has no use for \"" + std::string(unusable->property) + "\"",
                     dropped, offsets);
        }
    }

    // A unitless line height inherited from an ancestor is a factor of the
    // element's own font size; lowered to a percentage it would be one of
    // the ancestor's. So a rule that sets a font size states the line height
    // again, unless its selector sets one itself.
    void restateLineHeight(const std::string &selector, LoweredBlock &out)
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
        const LoweredBlock::Item fontSize = out.items.back();
        out.add("line-height", lowered.declarations.front().value, "line-height", fontSize.important,
                fontSize.precedence);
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
        static constexpr std::string_view families[] = {"margin",     "padding",         "border", "list-style",
                                                        "background", "text-decoration", "outline"};
        for (std::string_view f : families)
            if (property.starts_with(f) && (property.size() == f.size() || property[f.size()] == '-')) return f;
        if (property.starts_with("font") || property == "line-height") return "font";
        return property;
    }

    // A lowered rule is written at once to the text of its layer rank; the
    // texts are joined in rank order at the end, which puts the rules in
    // cascade order (layers first, each in source order).
    void write(const Group &group, std::uint32_t rank)
    {
        const LoweredBlock &block = group.block;
        if (block.items.empty()) return;
        bool display = false, tableCell = false, important = false;
        for (const auto &item : block.items) {
            const std::string_view property = block.property(item);
            display = display || property == "display";
            tableCell = tableCell || suggestsTableCell(property);
            important = important || item.important;
        }
        if (display) displaySelectors_.insert(displaySelectors_.end(), group.selectors.begin(), group.selectors.end());
        if (tableCell) tableCellSelectors_.insert(tableCellSelectors_.end(), group.selectors.begin(), group.selectors.end());
        // The rule's selectors that have an !important declaration somewhere:
        // its declarations' places are kept under them. A rule with an
        // !important declaration has all its selectors among them.
        const std::size_t keyedBegin = keyedSelectors_.size();
        if (!importantSelectors_.empty())
            for (const auto &s : group.selectors)
                if (SelectorFacts *facts = importantSelectors_.find(s)) keyedSelectors_.push_back(facts);
        const std::size_t keyedEnd = keyedSelectors_.size();
        std::string &css = texts_[rank];
        const std::size_t start = css.size();
        writeRuleStart(css, group.selectors);
        if (keyedBegin == keyedEnd && !important) {
            css += block.text;
        } else {
            const std::size_t rule = placedRules_.size();
            placedRules_.push_back({rank, start, css.size() - start, keyedBegin, keyedEnd});
            // Normal declarations first, then the rule's !important ones.
            for (int pass = 0; pass < 2; ++pass)
                for (const auto &item : block.items) {
                    if (item.important != (pass == 1)) continue;
                    const std::size_t placement = placements_.size();
                    // The filter's names are static texts, and so their families.
                    placements_.push_back(
                        {css.size(), item.size, item.precedence, rule, family(item.filterName), item.important});
                    css += block.written(item);
                    if (item.important) importants_.push_back(placement);
                    for (std::size_t s = keyedBegin; s < keyedEnd; ++s) {
                        FamilyPlaces &places = familyPlaces(*keyedSelectors_[s], placements_.back().family);
                        links_.push_back({placement, places.first});
                        places.first = links_.size() - 1;
                    }
                }
        }
        css += "}\n";
    }

    // The places of a selector's declarations of a family, made on first use.
    FamilyPlaces &familyPlaces(SelectorFacts &facts, std::string_view family)
    {
        for (std::size_t i = facts.families; i != kNone; i = families_[i].next)
            if (families_[i].family == family) return families_[i];
        families_.push_back({family, kNone, facts.families});
        facts.families = families_.size() - 1;
        return families_.back();
    }

    std::string joinTexts()
    {
        std::vector<std::size_t> rankStart(texts_.size(), 0);
        std::size_t size = 0;
        for (std::size_t r = 0; r < texts_.size(); ++r) {
            rankStart[r] = size;
            size += texts_[r].size();
        }
        for (auto &rule : placedRules_) rule.begin += rankStart[rule.rank];
        for (auto &p : placements_) p.position += rankStart[placedRules_[p.rule].rank];
        if (texts_.size() == 1) return std::move(texts_.front());
        std::string css;
        css.reserve(size);
        for (auto &text : texts_) {
            css += text;
            std::string().swap(text);
        }
        return css;
    }

    // An !important declaration that something weaker follows for the
    // same selector is restated at the end, and with it every stronger
    // one that it would then follow.
    void restateImportants(std::string &css)
    {
        std::vector<bool> restated(placements_.size(), false);
        std::vector<std::size_t> work;
        auto each = [&](const Placement &p, auto &&visit) {
            const PlacedRule &rule = placedRules_[p.rule];
            for (std::size_t s = rule.keyedBegin; s < rule.keyedEnd; ++s)
                for (std::size_t link = familyPlaces(*keyedSelectors_[s], p.family).first; link != kNone;
                     link = links_[link].next)
                    visit(links_[link].placement);
        };
        for (std::size_t i : importants_) {
            const Placement &p = placements_[i];
            each(p, [&](std::size_t later) {
                const Placement &l = placements_[later];
                if (l.position > p.position && l.precedence < p.precedence && !restated[i]) {
                    restated[i] = true;
                    work.push_back(i);
                }
            });
        }
        while (!work.empty()) {
            const Placement &p = placements_[work.back()];
            work.pop_back();
            each(p, [&](std::size_t other) {
                const Placement &o = placements_[other];
                if (o.important && p.precedence < o.precedence && !restated[other]) {
                    restated[other] = true;
                    work.push_back(other);
                }
            });
        }
        std::vector<const Placement *> again;
        for (std::size_t i = 0; i < placements_.size(); ++i)
            if (restated[i]) again.push_back(&placements_[i]);
        if (again.empty()) return;
        // By precedence, and in output order among equals.
        std::sort(again.begin(), again.end(), [](const Placement *a, const Placement *b) {
            if (a->precedence < b->precedence) return true;
            if (b->precedence < a->precedence) return false;
            return a->position < b->position;
        });
        std::string tail;
        std::size_t open = placedRules_.size();
        for (const Placement *p : again) {
            if (open != p->rule) {
                if (open != placedRules_.size()) tail += "}\n";
                open = p->rule;
                tail.append(css, placedRules_[open].begin, placedRules_[open].size);
            }
            tail.append(css, p->position, p->size);
        }
        tail += "}\n";
        css += tail;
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
    const bool hasFormFeedOrReturn_;
    std::vector<FlatRule> rules_;
    CustomPropertyScope scope_;
    double rootFontSize_ = 16;
    // Scratch of lowerRule, kept between rules for its capacity.
    std::vector<Group> groups_;
    std::vector<std::uint8_t> declarationState_;
    std::vector<ValueResult> shared_; // by declaration index
    // The result of the declaration being lowered for one selector, whose
    // list keeps its room from one declaration to the next.
    ValueResult lowered_;
    std::size_t declarationsRead_ = 0, declarationsKept_ = 0;

    // The lowered rules' texts, one per layer rank.
    std::vector<std::string> texts_;
    // Selectors are views of the flattened rules' selectors.
    ImportantSelectors importantSelectors_{0};
    // The selectors of the written rules that set a display, and of those
    // that suggest a table cell, in order.
    std::vector<std::string_view> displaySelectors_, tableCellSelectors_;
    std::vector<FamilyPlaces> families_;
    std::vector<PlaceLink> links_;
    std::vector<SelectorFacts *> keyedSelectors_; // the table's slots stay put
    std::vector<PlacedRule> placedRules_;
    std::vector<Placement> placements_;
    std::vector<std::size_t> importants_;
};

} // namespace

LoweredSheet lowerStyleSheet(std::string_view css, const LowerOptions &options)
{
    return SheetLowering(css, options).run();
}

} // namespace orvocss::lower
