// What each selector of a flattened sheet can see: the custom properties
// visible to an element that the selector matches, and the winning
// declaration of a property among the rules with the same selector.
#pragma once

#include "sheet_flattening.h"
#include "value_lowering.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <forward_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace orvocss::lower {

// A declaration's place in the cascade among those for the same selector:
// !important ones above normal ones; then the layer rank (for !important
// declarations reversed by the caller); then source order.
struct Precedence {
    bool important = false;
    std::uint32_t rank = 0;
    std::size_t rule = 0;
    std::size_t declaration = 0;
    bool operator<(const Precedence &o) const
    {
        return std::tie(important, rank, rule, declaration) < std::tie(o.important, o.rank, o.rule, o.declaration);
    }
};

// The hash of the scope's maps, keyed by selectors and custom property
// names: eight bytes a step, cheaper than the standard library's for these
// short texts. It is not noexcept, so that the maps keep each key's hash
// and a search compares those before it compares texts.
struct ShortTextHash {
    std::size_t operator()(std::string_view text) const
    {
        std::uint64_t h = 0x9E3779B97F4A7C15ull ^ text.size();
        std::size_t i = 0;
        for (; i + 8 <= text.size(); i += 8) {
            std::uint64_t word;
            std::memcpy(&word, text.data() + i, 8);
            h = (h ^ word) * 0xBF58476D1CE4E5B9ull;
            h ^= h >> 29;
        }
        // The last bytes: the last eight of the text (some of them hashed
        // already) where it has eight, else one by one.
        std::uint64_t rest = 0;
        if (text.size() >= 8)
            std::memcpy(&rest, text.data() + text.size() - 8, 8);
        else
            for (unsigned shift = 0; i < text.size(); ++i, shift += 8)
                rest |= std::uint64_t{static_cast<unsigned char>(text[i])} << shift;
        h = (h ^ rest) * 0x94D049BB133111EBull;
        return static_cast<std::size_t>(h ^ (h >> 32));
    }
};

class CustomPropertyScope {
public:
    // The rules must outlive the scope, unchanged.
    void build(const std::vector<FlatRule> &rules);

    // The cascade rank of a layer path: 0 for the first layer, rankCount()-1
    // for unlayered rules.
    std::uint32_t rankOf(const LayerPath &layer) const;
    std::uint32_t rankCount() const { return static_cast<std::uint32_t>(ranks_.size()); }

    // Where an element that the selector matches finds a custom property or
    // inherits a font property, nearest first: the selector itself; then,
    // of the simple selectors of its subject, "*", the ancestors the
    // selector names (nearest first), the component classes that its class
    // names extend (".card" for ".card-header"), body and the root, those
    // for which some rule sets a custom or a font property. The views are
    // valid while the scope is.
    std::vector<std::string_view> chainOf(std::string_view selector) const;

    // The custom properties that the selector sees; valid while the scope is.
    ValueScope valueScope(std::string_view selector) const;

    // The cascade winner among the rules with the selector, for the font
    // properties that the rule level looks at across rules.
    enum class FontProperty { FontSize, LineHeight, Font };
    const Declaration *winningDeclaration(std::string_view selector, FontProperty property) const;
    bool selectorSets(std::string_view selector, FontProperty property) const;

    // A value that is a plain number, directly or through var(), as seen from
    // the selector.
    std::optional<double> unitlessNumber(const ComponentValues &value, std::string_view selector) const;

private:
    struct Winner {
        const Declaration *declaration = nullptr;
        Precedence precedence;
    };
    // What the rules with one selector set.
    struct Settings {
        bool definesCustom = false;
        std::array<Winner, 3> font;
    };
    // The cascade winner of a custom property among the rules with the
    // selector whose settings these are.
    struct Definition {
        const Settings *settings = nullptr;
        const Declaration *declaration = nullptr;
    };
    // A run of elements of one of the flat lists below.
    struct Range {
        std::uint32_t first = 0, count = 0;
    };

    using SettingsEntry = std::pair<const std::string_view, Settings>;
    // The settings along a selector's chain, nearest first (the selector's
    // own first, if it has any), in chainLinks_; made when first needed.
    struct Chain {
        bool made = false;
        Range links;
    };
    using ChainEntry = std::pair<const std::string_view, Chain>;
    ChainEntry &chainEntry(std::string_view selector) const;
    const Chain &madeChain(ChainEntry &entry) const;
    const Chain &chain(std::string_view selector) const { return madeChain(chainEntry(selector)); }
    void makeChain(std::string_view selector, Chain &made) const;
    const SettingsEntry *findSettings(std::string_view selector) const;

    Precedence precedenceOf(std::size_t rule, std::size_t declaration) const;
    std::span<const SettingsEntry *const> linksOf(const Chain &chain) const
    {
        return std::span<const SettingsEntry *const>(chainLinks_).subspan(chain.links.first, chain.links.count);
    }
    const ComponentValues *lookup(const Chain &chain, std::string_view name) const;
    std::optional<double> unitlessNumber(std::span<const ComponentValue> value, const Chain &chain, int depth) const;

    const std::vector<FlatRule> *rules_ = nullptr;
    std::vector<LayerPath> ranks_; // sorted, unique
    std::vector<std::uint32_t> ruleRank_;
    // Keyed by views of the rules' selectors and property names: the rules
    // given to build() outlive the scope and are not changed. Only selectors
    // that set a custom property or a font property have settings. A custom
    // property name gives the run of its definitions, sorted by their
    // settings: one hash finds a name, and then each settings along a chain
    // costs a binary search of the few selectors that define it.
    std::unordered_map<std::string_view, Settings, ShortTextHash> settings_;
    std::unordered_map<std::string_view, Range, ShortTextHash> names_;
    std::vector<Definition> definitions_;
    // The settings of the selectors that end every chain ("*", body, :root,
    // html), or nullptr.
    std::array<const SettingsEntry *, 4> tail_{};
    // Filled as selectors are first asked for; the nodes stay put.
    // Keyed by the selectors' texts, copied into selectorTexts_.
    mutable std::unordered_map<std::string_view, Chain, ShortTextHash> chains_;
    // The texts of the chains' selectors, one after another in blocks whose
    // room is made once (the newest first), so that views of them stay valid.
    mutable std::forward_list<std::string> selectorTexts_;
    std::string_view keepSelector(std::string_view selector) const;
    mutable std::vector<const SettingsEntry *> chainLinks_;
    // Reused while a chain is made.
    struct Compound {
        std::string_view text;
        std::size_t first = 0, last = 0; // its simple selectors: pieces[first, last)
    };
    struct ChainScratch {
        std::vector<Compound> compounds;
        std::vector<std::string_view> pieces;
        std::string plain;
    };
    mutable ChainScratch scratch_;
};

} // namespace orvocss::lower
