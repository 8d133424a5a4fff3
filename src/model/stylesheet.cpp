#include "model/stylesheet.h"

#include <algorithm>
#include <cstdint>

namespace orvo {

Stylesheet::Stylesheet() = default;

Stylesheet::Stylesheet(LargePages largePages) : arena_(largePages) {}

Stylesheet::~Stylesheet()
{
    if (rulesEndTrivially_) {
        // Every rule is in the arena and ends trivially: its memory goes with
        // the arena, and nothing is read again on the way out.
        for (Owned<Rule> &rule : rules_)
            static_cast<void>(rule.release());
    } else {
        while (!rules_.empty())
            rules_.pop_back();
    }
    resolved_.clear();
}

void Stylesheet::buildIndex() const
{
    // Made aside and moved in: running out of memory halfway leaves the old
    // index (of fewer rules, still valid) and the flag as they were.
    index_ = SelectorIndex(rules_);
    indexed_ = true;
}

void Stylesheet::declarationsInto(SelectorIndex::TextId text, DeclarationRefs &result) const
{
    result.clear();
    const auto positions = selectorIndex().rulesOf(text);
    std::size_t count = 0;
    for (std::uint32_t position : positions)
        count += rules_[position]->declarations().size();
    result.reserve(count);
    for (std::uint32_t position : positions)
        for (const auto &declaration : rules_[position]->declarations())
            result.push_back(declaration.get());
}

void Stylesheet::resolveInto(std::string_view name, ResolvedStyle &style) const
{
    if (const SelectorIndex::TextId text = selectorIndex().find(name); text != SelectorIndex::noText)
        resolveInto(text, style);
    else
        style.reset(name);
}

DeclarationRefs Stylesheet::declarationsFor(std::string_view name) const
{
    DeclarationRefs result;
    declarationsInto(name, result);
    return result;
}

void Stylesheet::declarationsInto(std::string_view name, DeclarationRefs &result) const
{
    if (const SelectorIndex::TextId text = selectorIndex().find(name); text != SelectorIndex::noText)
        declarationsInto(text, result);
    else
        result.clear();
}

const ResolvedStyle &Stylesheet::resolve(std::string_view name)
{
    if (const auto cached = resolved_.find(name); cached != resolved_.end())
        return *cached->second;

    auto style = std::make_unique<ResolvedStyle>(std::string(name));
    if (const SelectorIndex::TextId text = selectorIndex().find(name); text != SelectorIndex::noText) {
        storeDeclarations(text, *style); // the style keeps its own copy of the name
    }
    if (resolved_.empty())
        resolved_.reserve(index_.textCount()); // one style per selector text at most: no rehashing
    const ResolvedStyle &made = *style;
    // Keyed by a view of the style's own name, which never moves.
    resolved_.emplace(std::string_view(made.name()), std::move(style));
    return made;
}

} // namespace orvo
