#include "model/selector_index.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>

#include "filter/filter_error.h"
#include "model/rule_prefetch.h"
#include "model/stylesheet.h"

namespace orvo {

SelectorIndex::SelectorIndex(const std::vector<Owned<Rule>> &rules)
{
    if (rules.size() >= std::numeric_limits<std::uint32_t>::max())
        fail(FilterError::Failure);

    std::size_t selectors = 0;
    for (const auto &rule : rules)
        selectors += rule->selectors().size();
    if (selectors >= std::numeric_limits<std::uint32_t>::max())
        fail(FilterError::Failure);
    // What the index keeps is made before what it needs only while it is
    // built, so that the heap gives the short-lived arrays back at its top
    // instead of leaving holes under the kept ones.
    texts_.reserve(selectors);
    selectorTexts_.resize(selectors);
    // Written by position rather than pushed: no test of the room per selector.
    auto texts = std::make_unique_for_overwrite<std::string_view[]>(selectors);
    auto ruleOf = std::make_unique_for_overwrite<std::uint32_t[]>(selectors); // the position of each selector's rule

    // First the texts and their hashes (in selectorTexts_ for now), walking
    // the rules once; then the texts are numbered from these flat arrays,
    // each table slot asked for a few texts ahead: in a large sheet both the
    // selectors and the table are far out of cache, and this way neither
    // waits for the other.
    const bool large = rules.size() >= largeSheetRules;
    std::size_t at = 0;
    for (std::uint32_t position = 0; position < rules.size(); ++position) {
        if (large)
            prefetchRulesAhead<SelectorTexts>(rules, position);
        for (const auto &selector : rules[position]->selectors()) {
            const std::string_view text = selector->text();
            texts[at] = text;
            selectorTexts_[at] = TextTable<char>::hashOf(text);
            ruleOf[at] = position;
            ++at;
        }
    }
    // The slots are asked for at every size: a table of a few thousand
    // texts is already larger than the first-level cache, and the hashes are
    // at hand.
    constexpr std::size_t ahead = 8;
    for (std::size_t k = 0; k < selectors; ++k) {
        if (k + ahead < selectors)
            texts_.prefetch(selectorTexts_[k + ahead]);
        selectorTexts_[k] = texts_.insert(texts[k], selectorTexts_[k]).first;
    }
    texts.reset(); // not needed any more

    // The rules of each text, counted in firstPosition_ for now. A rule that
    // names the same text twice counts once: lastRule holds, per text, one
    // more than the position of the last rule counted for it.
    std::vector<std::uint32_t> lastRule(texts_.size());
    firstPosition_.resize(texts_.size() + 1);
    std::size_t pairs = 0;
    for (std::size_t k = 0; k < selectors; ++k) {
        const TextId id = selectorTexts_[k];
        if (lastRule[id] != ruleOf[k] + 1) {
            lastRule[id] = ruleOf[k] + 1;
            ++firstPosition_[id];
            ++pairs;
        }
    }

    // Where each text's positions start (the counts become running sums),
    // then the positions in rule order, each text's ascending.
    std::uint32_t start = 0;
    for (std::uint32_t &first : firstPosition_)
        start += std::exchange(first, start); // the last, 0 so far, becomes the total
    rulePositions_.resize(pairs);
    std::vector<std::uint32_t> &next = lastRule; // reused: the next free place of each text
    std::copy(firstPosition_.begin(), firstPosition_.end() - 1, next.begin());
    for (std::size_t k = 0; k < selectors; ++k) {
        const TextId id = selectorTexts_[k];
        const std::uint32_t position = ruleOf[k];
        if (next[id] == firstPosition_[id] || rulePositions_[next[id] - 1] != position)
            rulePositions_[next[id]++] = position;
    }
}

} // namespace orvo
