#pragma once
// The parsed (or exported) style sheet: rules in source order, each owning its
// selectors and declarations, and the two queries the import asks by style
// name. Precedence is source order alone: the last declaration of a property
// in the last rule that applies wins. A rule applies to a name when one of its
// selectors has exactly that text.
//
// The sheet owns an arena in which the parser makes its rules, their lists,
// selectors and declarations (see model/model_memory.h); it is released when
// the sheet goes, after everything in it has been destroyed.
//
// All rules are added before the first query. The first query builds an index
// from selector text to the rules that hold it (model/selector_index.h), so a
// query costs time in proportion to the rules that match, not to all rules.
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/declaration.h"
#include "model/model_memory.h"
#include "model/resolved_style.h"
#include "model/rule.h"
#include "model/selector_index.h"

namespace orvo {

class Stylesheet {
public:
    Stylesheet();
    // A sheet whose arena takes large pages for a large model (see ModelArena).
    explicit Stylesheet(LargePages largePages);
    virtual ~Stylesheet(); // rules, last added first, then the resolved styles
    Stylesheet(const Stylesheet &) = delete;
    Stylesheet &operator=(const Stylesheet &) = delete;

    // Null is ignored. Inline: the parser adds every rule it makes.
    [[gnu::always_inline]] void addRule(Owned<Rule> rule)
    {
        if (!rule)
            return;
        const bool endsTrivially = orvo::inArena(rule) && rule->endsTrivially();
        rules_.push_back(std::move(rule));
        rulesEndTrivially_ = rulesEndTrivially_ && endsTrivially;
        // Rules are meant to be complete before the first query; one added
        // later makes the next query index the rules anew, so that it sees
        // this one.
        indexed_ = false;
    }
    const std::vector<Owned<Rule>> &rules() const { return rules_; }
    // Where the rules of this sheet are best made: what is made here lives
    // (its memory, that is) exactly as long as the sheet.
    ModelArena *arena() { return &arena_; }

    // Every declaration of every applying rule, rule order then declaration order.
    DeclarationRefs declarationsFor(std::string_view name) const;
    // The same, written into a list the caller reuses (emptied first).
    void declarationsInto(std::string_view name, DeclarationRefs &out) const;
    // Made on the first call for a name, the same object afterwards.
    const ResolvedStyle &resolve(std::string_view name);
    // The same values, written into a style the caller owns and reuses; nothing
    // is cached. For a caller that resolves every name once (the import).
    void resolveInto(std::string_view name, ResolvedStyle &style) const;

    // The selector texts and the rules that hold each, made on the first
    // query (or the first call of this) and again after a rule is added.
    // Inline: every query asks for it.
    const SelectorIndex &selectorIndex() const
    {
        if (!indexed_) [[unlikely]]
            buildIndex();
        return index_;
    }
    // As the queries by name above, for a text of selectorIndex().
    // Inline: the import calls it for every selector text.
    void resolveInto(SelectorIndex::TextId text, ResolvedStyle &style) const
    {
        // The selector text lives as long as the rules, so the style views
        // it: no copy of every name for a caller that refills one style per
        // name.
        style.resetViewing(selectorIndex().text(text));
        storeDeclarations(text, style);
    }
    void declarationsInto(SelectorIndex::TextId text, DeclarationRefs &out) const;

private:
    // First, so that it goes last: everything below may live in it.
    ModelArena arena_;
    std::vector<Owned<Rule>> rules_;
    // Whether destroying the sheet may skip the rules (see Rule).
    bool rulesEndTrivially_ = true;
    // Makes the index of the rules as they are now.
    void buildIndex() const;
    // Stores the declarations of the rules that hold the text into an empty
    // style, in source order: later declarations overwrite earlier ones.
    void storeDeclarations(SelectorIndex::TextId text, ResolvedStyle &style) const
    {
        for (const std::uint32_t position : index_.rulesOf(text))
            for (const auto &declaration : rules_[position]->declarations())
                style.store(declaration->property(), declaration->value());
    }
    // Views the texts of the rules' selectors. Mutable because it is made by
    // the first query.
    mutable SelectorIndex index_;
    mutable bool indexed_ = false;
    // Keyed by a view of each style's own name.
    std::unordered_map<std::string_view, std::unique_ptr<ResolvedStyle>> resolved_;
};

} // namespace orvo
