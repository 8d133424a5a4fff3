// What each selector of a flattened sheet can see: the custom properties
// visible to an element that the selector matches, and the winning
// declaration of a property among the rules with the same selector.
#pragma once

#include "sheet_flattening.h"
#include "text_index.h"
#include "value_lowering.h"

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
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
    // What the rules with one selector set: the cascade winners of the font
    // properties, and whether any custom property is defined.
    struct Settings {
        bool definesCustom = false;
        std::array<const Declaration *, 3> font{};
    };
    // The cascade winner of a custom property among the rules with one
    // selector (its settings' number).
    struct Definition {
        std::uint32_t settings = 0;
        const Declaration *declaration = nullptr;
    };
    // A run of elements of one of the flat lists below.
    struct Range {
        std::uint32_t first = 0, count = 0;
    };

    // The settings along a selector's chain, nearest first (the selector's
    // own first, if it has any), in chainLinks_; made when first needed.
    struct Chain {
        bool made = false;
        Range links;
    };
    std::uint32_t chainNumber(std::string_view selector) const;
    const Chain &madeChain(std::uint32_t number) const;
    const Chain &chain(std::string_view selector) const { return madeChain(chainNumber(selector)); }
    void makeChain(std::string_view selector, Chain &made) const;

    Precedence precedenceOf(std::size_t rule, std::size_t declaration) const;
    std::span<const std::uint32_t> linksOf(const Chain &chain) const
    {
        return std::span<const std::uint32_t>(chainLinks_).subspan(chain.links.first, chain.links.count);
    }
    const ComponentValues *lookup(const Chain &chain, std::string_view name) const;
    std::optional<double> unitlessNumber(std::span<const ComponentValue> value, const Chain &chain, int depth) const;

    const std::vector<FlatRule> *rules_ = nullptr;
    std::vector<LayerPath> ranks_; // sorted, unique
    std::vector<std::uint32_t> ruleRank_;
    // Selectors and custom property names are numbered by views of the
    // rules' texts: the rules given to build() outlive the scope and are not
    // changed. Only selectors that set a custom property or a font property
    // have settings. A custom property name gives the run of its
    // definitions, sorted by their settings: one hash finds a name, and
    // then each settings along a chain costs a binary search of the few
    // selectors that define it.
    TextIndex selectors_;
    std::vector<Settings> settings_; // by the selector's number
    TextIndex names_;
    std::vector<Range> nameDefinitions_; // by the name's number
    std::vector<Definition> definitions_;
    // The settings of the selectors that end every chain ("*", body, :root,
    // html), or TextIndex::kNone.
    std::array<std::uint32_t, 4> tail_{};
    // Filled as selectors are first asked for, numbered by copies of them.
    mutable TextIndex chainSelectors_;
    mutable std::vector<Chain> chains_;
    mutable std::vector<std::uint32_t> chainLinks_; // settings numbers
    // The copies: blocks that never move, as the index holds views of them.
    struct TextCopies {
        std::vector<std::unique_ptr<char[]>> blocks;
        char *next = nullptr;
        std::size_t left = 0;
        std::string_view keep(std::string_view text);
    };
    mutable TextCopies chainTexts_;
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
