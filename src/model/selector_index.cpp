#include "model/selector_index.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>

#include "model/stylesheet.h"

namespace orvo {
namespace {

std::unique_ptr<std::uint32_t[]> zeroedArray(std::size_t size)
{
    auto array = std::make_unique_for_overwrite<std::uint32_t[]>(size);
    std::memset(array.get(), 0, size * sizeof(std::uint32_t));
    return array;
}

} // namespace

SelectorIndex::SelectorIndex(const std::vector<Owned<Rule>> &rules)
{
    if (rules.size() >= std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("more rules or selectors than the index counts");

    std::size_t selectors = 0;
    for (const auto &rule : rules)
        selectors += rule->selectors().size();
    if (selectors >= std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("more rules or selectors than the index counts");
    // What the index keeps is made before what it needs only while it is
    // built, so that the heap gives the short-lived arrays back at its top
    // instead of leaving holes under the kept ones.
    texts_.reserve(selectors);
    // Per selector, written by position rather than pushed (no test of the
    // room per selector): its text's number, and the position of its rule,
    // or noRule for a rule without declarations. Such a rule gives its texts
    // their numbers but is not listed: whoever asks for the rules of a text
    // reads their declarations, and a text held by such rules alone (most of
    // them in some large sheets) then costs no load of a rule at all.
    constexpr std::uint32_t noRule = std::numeric_limits<std::uint32_t>::max(); // above every position
    auto textOf = std::make_unique_for_overwrite<TextId[]>(selectors);
    auto ruleOf = std::make_unique_for_overwrite<std::uint32_t[]>(selectors);
    // The rules of each text are counted while the texts are numbered (the
    // numbers are below the selector count, the number of texts is not known
    // yet). A rule that names the same text twice counts once: lastRule
    // holds, per text, one more than the position of the last rule counted
    // for it.
    const auto lastRule = zeroedArray(selectors);
    const auto ruleCount = zeroedArray(selectors);
    std::size_t pairs = 0;
    std::size_t at = 0;
    for (std::uint32_t position = 0; position < rules.size(); ++position) {
        const Rule &rule = *rules[position];
        const std::uint32_t listed = rule.declarations().empty() ? noRule : position;
        for (const auto &selector : rule.selectors()) {
            const std::string_view text = selector->text();
            const TextId id = texts_.insert(text, TextTable<char>::hashOf(text)).first;
            textOf[at] = id;
            ruleOf[at] = listed;
            ++at;
            if (listed != noRule && lastRule[id] != listed + 1) {
                lastRule[id] = listed + 1;
                ++ruleCount[id];
                ++pairs;
            }
        }
    }
    texts_.dropSlots();

    // Where each text's positions start (running sums of the counts), then
    // the positions in rule order, each text's ascending.
    const std::size_t textCount = texts_.size();
    firstPosition_ = std::make_unique_for_overwrite<std::uint32_t[]>(textCount + 1);
    std::uint32_t start = 0;
    for (std::size_t n = 0; n < textCount; ++n) {
        firstPosition_[n] = start;
        start += ruleCount[n];
    }
    firstPosition_[textCount] = start;
    rulePositions_ = std::make_unique_for_overwrite<std::uint32_t[]>(pairs);
    std::uint32_t *const next = ruleCount.get(); // reused: the next free place of each text
    std::copy_n(firstPosition_.get(), textCount, next);
    for (std::size_t k = 0; k < selectors; ++k) {
        const TextId id = textOf[k];
        const std::uint32_t position = ruleOf[k];
        if (position == noRule)
            continue;
        if (next[id] == firstPosition_[id] || rulePositions_[next[id] - 1] != position)
            rulePositions_[next[id]++] = position;
    }
}

} // namespace orvo
