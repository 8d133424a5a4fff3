#include "model/selector_index.h"

#include <algorithm>
#include <limits>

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
    selectorTexts_.reserve(selectors);

    // First pass: number the texts and count the rules of each. A rule that
    // names the same text twice counts once: lastRule holds, per text, one
    // more than the position of the last rule counted for it.
    std::vector<std::uint32_t> lastRule;
    std::vector<std::uint32_t> ruleCount;
    lastRule.reserve(selectors);
    ruleCount.reserve(selectors);
    std::size_t pairs = 0;
    for (std::uint32_t position = 0; position < rules.size(); ++position) {
        for (const auto &selector : rules[position]->selectors()) {
            const std::string_view text = selector->text();
            const std::uint32_t hash = TextTable<char>::hashOf(text);
            TextId id = texts_.find(text, hash);
            if (id == noText) {
                id = texts_.add(text, hash);
                lastRule.push_back(0);
                ruleCount.push_back(0);
            }
            selectorTexts_.push_back(id);
            if (lastRule[id] != position + 1) {
                lastRule[id] = position + 1;
                ++ruleCount[id];
                ++pairs;
            }
        }
    }

    // Where each text's positions start, then the positions in rule order.
    firstPosition_.resize(texts_.size() + 1);
    std::uint32_t start = 0;
    for (std::size_t id = 0; id < texts_.size(); ++id) {
        firstPosition_[id] = start;
        start += ruleCount[id];
    }
    firstPosition_[texts_.size()] = start;
    rulePositions_.resize(pairs);
    std::vector<std::uint32_t> &next = lastRule; // reused: the next free place of each text
    std::copy(firstPosition_.begin(), firstPosition_.end() - 1, next.begin());
    std::size_t k = 0;
    for (std::uint32_t position = 0; position < rules.size(); ++position) {
        for (std::size_t s = rules[position]->selectors().size(); s > 0; --s) {
            const TextId id = selectorTexts_[k++];
            if (next[id] == firstPosition_[id] || rulePositions_[next[id] - 1] != position)
                rulePositions_[next[id]++] = position;
        }
    }
}

} // namespace orvo
