#pragma once
// Which rules hold each selector text. Every distinct text gets a number in
// the order of its first appearance (rule by rule, selector by selector);
// the index keeps, for each number, the positions of the rules with
// declarations that hold the text (a rule without any adds nothing to a
// text's style, and is numbered but not listed).
//
// Everything is kept in a few flat arrays: the index is built in one pass
// over the selectors, costs no allocation per text and goes in one step.
#include <cstdint>
#include <memory>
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
    // The number of a text, noText when no selector has it. The first call
    // makes the table it looks in (see texts_).
    TextId find(std::string_view text) const
    {
        if (!texts_.hasSlots()) [[unlikely]]
            texts_.restoreSlots();
        return texts_.find(text);
    }
    // Positions of the rules with declarations that hold the text,
    // ascending, each once.
    std::span<const std::uint32_t> rulesOf(TextId id) const
    {
        return {rulePositions_.get() + firstPosition_[id], firstPosition_[id + 1] - firstPosition_[id]};
    }

private:
    // The texts by number. Its slots are let go once the texts are
    // numbered: the import, the caller with the most memory held at once,
    // asks by number alone (by name only in a rare case). find() makes them
    // anew when first asked, hence mutable; like the rest of a style sheet,
    // the index serves one call at a time.
    mutable TextTable<char> texts_;
    // Plain arrays rather than vectors: each is written in full or cleared
    // in one go, where a vector would clear it element by element first.
    // The rules of text n are rulePositions_[firstPosition_[n] .. firstPosition_[n + 1]).
    std::unique_ptr<std::uint32_t[]> firstPosition_;
    std::unique_ptr<std::uint32_t[]> rulePositions_;
};

} // namespace orvo
