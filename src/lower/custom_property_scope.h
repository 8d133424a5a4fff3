// What each selector of a flattened sheet can see: the custom properties
// visible to an element that the selector matches, and the winning
// declaration of a property among the rules with the same selector.
#pragma once

#include "sheet_flattening.h"
#include "value_lowering.h"

#include <array>
#include <optional>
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

class CustomPropertyScope {
public:
    // The rules must outlive the scope, unchanged.
    void build(const std::vector<FlatRule> &rules);

    // The cascade rank of a layer path: 0 for the first layer, rankCount()-1
    // for unlayered rules.
    std::uint32_t rankOf(const LayerPath &layer) const;
    std::uint32_t rankCount() const { return static_cast<std::uint32_t>(ranks_.size()); }

    // Where an element that the selector matches finds a custom property,
    // nearest first: the selector itself (its rules' cascade winner), the
    // simple selectors of its subject, "*", the ancestors the selector names
    // (nearest first), the component classes that its class names extend
    // (".card" for ".card-header"), then body and the root.
    // Made once per selector and kept for the scope's lifetime.
    const std::vector<std::string> &chainOf(const std::string &selector) const;

    // The custom properties that the selector sees; valid while the scope is.
    ValueScope valueScope(const std::string &selector) const;

    // The cascade winner among the rules with the selector, for the font
    // properties that the rule level looks at across rules.
    enum class FontProperty { FontSize, LineHeight, Font };
    const Declaration *winningDeclaration(const std::string &selector, FontProperty property) const;
    bool selectorSets(const std::string &selector, FontProperty property) const;

    // A value that is a plain number, directly or through var(), as seen from
    // the selector.
    std::optional<double> unitlessNumber(const ComponentValues &value, const std::string &selector) const;

private:
    struct Definition {
        const Declaration *declaration = nullptr;
        Precedence precedence;
    };
    using Definitions = std::unordered_map<std::string_view, Definition>;

    // A selector's chain, and the definitions of the chain's selectors that
    // have any, nearest first.
    struct Chain {
        std::vector<std::string> selectors;
        std::vector<const Definitions *> definitions;
    };
    const Chain &chain(const std::string &selector) const;
    std::vector<std::string> makeChain(const std::string &selector) const;

    Precedence precedenceOf(std::size_t rule, std::size_t declaration) const;
    static const ComponentValues *lookup(const Chain &chain, std::string_view name);
    std::optional<double> unitlessNumber(const ComponentValues &value, const Chain &chain, int depth) const;

    const std::vector<FlatRule> *rules_ = nullptr;
    std::vector<LayerPath> ranks_; // sorted, unique
    std::vector<std::uint32_t> ruleRank_;
    // Keyed by views of the rules' selectors and property names: the rules
    // given to build() outlive the scope and are not changed.
    struct Winner {
        const Declaration *declaration = nullptr;
        Precedence precedence;
    };
    // Only selectors that set one of the font properties have an entry.
    std::unordered_map<std::string_view, std::array<Winner, 3>> fontWinners_;
    std::unordered_map<std::string_view, Definitions> custom_;
    // Filled as selectors are first asked for; the nodes stay put.
    mutable std::unordered_map<std::string, Chain> chains_;
};

} // namespace orvocss::lower
