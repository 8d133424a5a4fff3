#pragma once
// Which rules hold each selector text. Every distinct text gets a number in
// the order of its first appearance (rule by rule, selector by selector);
// the index keeps, for each number, the positions of the rules that hold the
// text, and for each selector of the sheet, in that same order, the number
// of its text. A caller that walks the selectors in order (the import) thus
// learns which texts it has met before without looking anything up.
//
// Everything is kept in a few flat arrays: the index is built in one pass
// over the selectors, costs no allocation per text and goes in one step.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "model/model_memory.h"
#include "model/text_table.h"

namespace orvo {

class Rule;

class SelectorIndex {
public:
    using TextId = TextTable<char>::Id;
    static constexpr TextId noText = TextTable<char>::none;

    SelectorIndex() = default;
    // Indexes these rules. The texts are viewed, not copied: the index is
    // valid while the rules and their selectors live unchanged.
    explicit SelectorIndex(const std::vector<Owned<Rule>> &rules);

    std::size_t textCount() const { return texts_.size(); }
    std::string_view text(TextId id) const { return texts_.text(id); }
    // The number of a text, noText when no selector has it.
    TextId find(std::string_view text) const { return texts_.find(text); }
    // The text number of every selector, rule order then selector order.
    std::span<const TextId> selectorTexts() const { return selectorTexts_; }
    // Positions of the rules that hold the text, ascending, each once.
    std::span<const std::uint32_t> rulesOf(TextId id) const
    {
        return std::span<const std::uint32_t>(rulePositions_).subspan(firstPosition_[id],
                                                                      firstPosition_[id + 1] - firstPosition_[id]);
    }

private:
    TextTable<char> texts_;
    std::vector<TextId> selectorTexts_;
    // The rules of text n are rulePositions_[firstPosition_[n] .. firstPosition_[n + 1]).
    std::vector<std::uint32_t> firstPosition_;
    std::vector<std::uint32_t> rulePositions_;
};

} // namespace orvo
