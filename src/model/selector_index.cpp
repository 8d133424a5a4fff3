#include "model/selector_index.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "filter/filter_error.h"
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
    texts_.reserve(selectors);
    selectorTexts_.resize(selectors);

    // First pass: number the texts and count the rules of each (in
    // firstPosition_ for now). A rule that names the same text twice counts
    // once: lastRule holds, per text, one more than the position of the last
    // rule counted for it. The number of selectors of each rule is kept, so
    // that the second pass walks flat arrays instead of the rules again.
    // Both are made for as many texts as there are selectors, the most there
    // can be, and zero; firstPosition_ is cut to the texts found later.
    std::vector<std::uint32_t> lastRule(selectors);
    std::vector<std::uint32_t> selectorsOfRule(rules.size());
    firstPosition_.resize(selectors + 1);
    std::size_t pairs = 0;
    std::size_t k = 0;
    for (std::uint32_t position = 0; position < rules.size(); ++position) {
        const SelectorList &list = rules[position]->selectors();
        selectorsOfRule[position] = static_cast<std::uint32_t>(list.size());
        for (const auto &selector : list) {
            const std::string_view text = selector->text();
            const TextId id = texts_.insert(text, TextTable<char>::hashOf(text)).first;
            selectorTexts_[k++] = id;
            if (lastRule[id] != position + 1) {
                lastRule[id] = position + 1;
                ++firstPosition_[id];
                ++pairs;
            }
        }
    }

    // Where each text's positions start (the counts become running sums),
    // then the positions in rule order, each text's ascending.
    firstPosition_.resize(texts_.size() + 1);
    std::uint32_t start = 0;
    for (std::uint32_t &first : firstPosition_)
        start += std::exchange(first, start); // the last, 0 so far, becomes the total
    rulePositions_.resize(pairs);
    std::vector<std::uint32_t> &next = lastRule; // reused: the next free place of each text
    std::copy(firstPosition_.begin(), firstPosition_.end() - 1, next.begin());
    k = 0;
    for (std::uint32_t position = 0; position < rules.size(); ++position) {
        for (std::uint32_t s = selectorsOfRule[position]; s > 0; --s) {
            const TextId id = selectorTexts_[k++];
            if (next[id] == firstPosition_[id] || rulePositions_[next[id] - 1] != position)
                rulePositions_[next[id]++] = position;
        }
    }
}

} // namespace orvo
