#pragma once
// Walks over the rules of a large parsed sheet reach each rule, its lists
// and their objects through a chain of loads, each likely a cache miss. While
// rule n is read, the rules some way ahead are fetched a level at a time,
// each level from what was fetched for it earlier. Hints only: nothing the
// program does depends on them.
#include <cstddef>
#include <vector>

#include "model/prefetch.h"
#include "model/selector_index.h"
#include "model/stylesheet.h"

namespace orvo {

// Rules from which on a sheet is walked with prefetching. Below, what the
// parser made (a few hundred bytes a rule) still fits the last-level cache
// of a current machine and the hints cost more than they save: at 4,096 a
// 10,000-selector sheet spent 4.5% more instructions on them and ran about
// 5% slower than without, tailwind (39,000 rules) 7% and 4%; a
// 100,000-selector sheet, whose model is far out of cache, needs them.
inline constexpr std::size_t largeSheetRules = 65536;

// What a walk reads of each rule beyond the rule itself.
enum RuleParts : unsigned {
    SelectorTexts = 1,     // the selectors and their texts
    Declarations = 2,      // the declarations
    DeclarationValues = 4, // and their values
};

template <unsigned Parts> void prefetchRulesAhead(const std::vector<Owned<Rule>> &rules, std::size_t n)
{
    constexpr bool selectors = (Parts & SelectorTexts) != 0;
    constexpr bool declarations = (Parts & (Declarations | DeclarationValues)) != 0;
    if (n + 12 < rules.size())
        prefetch(rules[n + 12].get());
    if (n + 8 < rules.size()) {
        if constexpr (selectors)
            prefetch(rules[n + 8]->selectors().data());
        if constexpr (declarations)
            prefetch(rules[n + 8]->declarations().data());
    }
    if (n + 4 < rules.size()) {
        if constexpr (selectors)
            for (const auto &selector : rules[n + 4]->selectors())
                prefetch(selector.get());
        if constexpr (declarations)
            for (const auto &declaration : rules[n + 4]->declarations())
                prefetch(declaration.get());
    }
    if (n + 2 < rules.size()) {
        if constexpr (selectors)
            for (const auto &selector : rules[n + 2]->selectors())
                prefetch(selector->text().data());
        if constexpr ((Parts & DeclarationValues) != 0)
            for (const auto &declaration : rules[n + 2]->declarations())
                prefetch(declaration->value().data());
    }
}

// The same for a walk over the selector texts of an index in the order of
// their numbers that reads each text and the declarations, with their
// values, of the rules that hold it (what resolving the text reads).
inline void prefetchStylesAhead(const std::vector<Owned<Rule>> &rules, const SelectorIndex &index,
                                SelectorIndex::TextId text)
{
    const std::size_t texts = index.textCount();
    if (text + 12 < texts) {
        prefetch(index.text(text + 12).data());
        for (const std::uint32_t position : index.rulesOf(text + 12))
            prefetch(rules[position].get());
    }
    if (text + 8 < texts)
        for (const std::uint32_t position : index.rulesOf(text + 8))
            prefetch(rules[position]->declarations().data());
    if (text + 4 < texts)
        for (const std::uint32_t position : index.rulesOf(text + 4))
            for (const auto &declaration : rules[position]->declarations())
                prefetch(declaration.get());
    if (text + 2 < texts)
        for (const std::uint32_t position : index.rulesOf(text + 2))
            for (const auto &declaration : rules[position]->declarations())
                prefetch(declaration->value().data());
}

} // namespace orvo
