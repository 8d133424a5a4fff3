#include "model/stylesheet.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "filter/filter_error.h"
#include "model/ascii_case.h"

namespace orvo {
namespace {

template <typename List> void dropNulls(List &list)
{
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
}

} // namespace

// --- Declaration ---------------------------------------------------------

// Half a million of them for a large sheet: each byte counts.
static_assert(sizeof(void *) != 8 || sizeof(Declaration) == 24);
static_assert(sizeof(Owned<Declaration>) == sizeof(void *), "a list entry is one word");

bool Declaration::equals(const Declaration &other) const
{
    return property_ == other.property_ && value() == other.value();
}

bool Declaration::valueIs(std::string_view text) const
{
    const std::string_view value = this->value();
    return value.size() == text.size() &&
           std::equal(value.begin(), value.end(), text.begin(),
                      [](char a, char b) { return lowerAsciiByte(a) == lowerAsciiByte(b); });
}

void Declaration::set(PropertyId property, std::string_view value)
{
    // The new copy first: running out of memory leaves the declaration as it was.
    const std::string_view copy = ownCopy(value);
    release();
    adopt(copy);
    ownsValue_ = true;
    property_ = property;
}

std::string_view Declaration::ownCopy(std::string_view text)
{
    if (sizeOf(text) == 0)
        return std::string_view("", 0); // never a null data pointer, like a std::string
    char *copy = std::allocator<char>().allocate(text.size());
    std::copy(text.begin(), text.end(), copy);
    return {copy, text.size()};
}

void Declaration::release() noexcept
{
    if (ownsValue_ && size_ != 0)
        std::allocator<char>().deallocate(const_cast<char *>(data_), size_);
}

// --- Rule ----------------------------------------------------------------

Rule::Rule(SelectorList &&selectors, DeclarationList &&declarations)
    : selectors_(std::move(selectors)), declarations_(std::move(declarations))
{
    // Readers walk these lists without checking each element.
    dropNulls(selectors_);
    dropNulls(declarations_);
}

Rule::~Rule()
{
    declarations_.clear();
    selectors_.clear();
}

// --- ResolvedStyle -------------------------------------------------------

static_assert(propertyCount + 1 <= 255, "a ResolvedStyle slot is one byte");

std::unique_ptr<Declaration> ResolvedStyle::declaration(PropertyId id) const
{
    const int n = static_cast<int>(id);
    if (n < 0 || n > propertyCount || slot_[n] == 0)
        return std::make_unique<Declaration>(PropertyId::None, std::string_view());
    return std::make_unique<Declaration>(id, values_[slot_[n] - 1]);
}

void ResolvedStyle::reset(std::string_view name)
{
    ownName_.assign(name);
    viewsName_ = false;
    clear();
}

void ResolvedStyle::resetViewing(std::string_view name)
{
    viewedName_ = name;
    viewsName_ = true;
    clear();
}

void ResolvedStyle::clear()
{
    if (values_.empty())
        return; // nothing stored, nothing to clear (most styles of a sheet set nothing known)
    slot_.fill(0);
    values_.clear();
    given_ = PropertySet();
}

void ResolvedStyle::store(PropertyId id, std::string_view value)
{
    // Only known ids (and None) have a slot; no declaration carries another.
    const auto n = static_cast<unsigned>(id);
    if (n > propertyCount)
        return;
    given_.assign(id, !value.empty());
    if (slot_[n] != 0) {
        values_[slot_[n] - 1] = value;
        return;
    }
    values_.push_back(value);
    slot_[n] = static_cast<std::uint8_t>(values_.size());
}

// --- Stylesheet ----------------------------------------------------------

Stylesheet::Stylesheet() = default;

Stylesheet::~Stylesheet()
{
    while (!rules_.empty())
        rules_.pop_back();
    resolved_.clear();
}

void Stylesheet::addRule(Owned<Rule> rule)
{
    if (!rule)
        return;
    rules_.push_back(std::move(rule));
    // Rules are meant to be complete before the first query; one added later
    // makes the next query index the rules anew, so that it sees this one.
    indexed_ = false;
}

const SelectorIndex &Stylesheet::selectorIndex() const
{
    if (!indexed_) {
        // Made aside and moved in: running out of memory halfway leaves the
        // old index (of fewer rules, still valid) and the flag as they were.
        index_ = SelectorIndex(rules_);
        indexed_ = true;
    }
    return index_;
}

namespace {

// Stores the declarations of the rules that hold the text into an empty style.
void storeDeclarations(const std::vector<Owned<Rule>> &rules, const SelectorIndex &index,
                       SelectorIndex::TextId text, ResolvedStyle &style)
{
    // Source order: later declarations overwrite earlier ones.
    for (std::uint32_t position : index.rulesOf(text))
        for (const auto &declaration : rules[position]->declarations())
            style.store(declaration->property(), declaration->value());
}

} // namespace

void Stylesheet::resolveInto(SelectorIndex::TextId text, ResolvedStyle &style) const
{
    const SelectorIndex &index = selectorIndex();
    // The selector text lives as long as the rules, so the style views it:
    // no copy of every name for a caller that refills one style per name.
    style.resetViewing(index.text(text));
    storeDeclarations(rules_, index, text, style);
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
        // Room for every declaration (capped at the number of properties),
        // so that the values are stored without growing step by step.
        std::size_t count = 0;
        for (std::uint32_t position : index_.rulesOf(text))
            count += rules_[position]->declarations().size();
        style->reserve(std::min<std::size_t>(count, propertyCount + 1));
        storeDeclarations(rules_, index_, text, *style); // the style keeps its own copy of the name
    }
    if (resolved_.empty())
        resolved_.reserve(index_.textCount()); // one style per selector text at most: no rehashing
    const ResolvedStyle &made = *style;
    // Keyed by a view of the style's own name, which never moves.
    resolved_.emplace(std::string_view(made.name()), std::move(style));
    return made;
}

} // namespace orvo
