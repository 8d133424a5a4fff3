#include "model/stylesheet.h"

#include <algorithm>
#include <limits>

#include "filter/filter_error.h"

namespace orvo {
namespace {

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

template <typename List> void dropNulls(List &list)
{
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
}

} // namespace

// --- Declaration ---------------------------------------------------------

bool Declaration::equals(const Declaration &other) const
{
    return property_ == other.property_ && value_ == other.value_;
}

bool Declaration::valueIs(std::string_view text) const
{
    return value_.size() == text.size() &&
           std::equal(value_.begin(), value_.end(), text.begin(),
                      [](char a, char b) { return lowerAscii(a) == lowerAscii(b); });
}

void Declaration::set(PropertyId property, std::string value)
{
    property_ = property;
    value_ = std::move(value);
}

// --- Rule ----------------------------------------------------------------

Rule::Rule(SelectorList selectors, DeclarationList declarations)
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

std::string_view ResolvedStyle::value(PropertyId id) const
{
    const int n = static_cast<int>(id);
    if (n < 0 || n > propertyCount || slot_[n] == 0)
        return {};
    return values_[slot_[n] - 1];
}

std::unique_ptr<Declaration> ResolvedStyle::declaration(PropertyId id) const
{
    const int n = static_cast<int>(id);
    if (n < 0 || n > propertyCount || slot_[n] == 0)
        return std::make_unique<Declaration>(PropertyId::None, std::string());
    return std::make_unique<Declaration>(id, std::string(values_[slot_[n] - 1]));
}

void ResolvedStyle::reset(std::string_view name)
{
    name_.assign(name);
    slot_.fill(0);
    values_.clear();
}

void ResolvedStyle::store(PropertyId id, std::string_view value)
{
    // Only known ids (and None) have a slot; no declaration carries another.
    const int n = static_cast<int>(id);
    if (n < 0 || n > propertyCount)
        return;
    if (slot_[n] != 0) {
        values_[slot_[n] - 1] = value;
        return;
    }
    values_.push_back(value);
    slot_[n] = static_cast<std::uint8_t>(values_.size());
}

// --- Stylesheet ----------------------------------------------------------

Stylesheet::Stylesheet() : index_(&arena_) {}

Stylesheet::~Stylesheet()
{
    while (!rules_.empty())
        rules_.pop_back();
    index_.clear();
    resolved_.clear();
}

void Stylesheet::addRule(Owned<Rule> rule)
{
    if (!rule)
        return;
    rules_.push_back(std::move(rule));
    // Rules are meant to be complete before the first query; one added later
    // still joins the index so that later queries see it.
    if (indexed_)
        indexRule(static_cast<std::uint32_t>(rules_.size() - 1));
}

void Stylesheet::indexRule(std::uint32_t position) const
{
    for (const auto &selector : rules_[position]->selectors()) {
        // The key views the selector's own text, which lives (unchanged, at
        // the same address) as long as the rule does.
        auto &positions = index_[std::string_view(selector->text())];
        // A rule that names the same text twice still applies once.
        if (positions.empty() || positions.last() != position)
            positions.add(position);
    }
}

const Stylesheet::RulePositions *Stylesheet::rulesNamed(std::string_view name) const
{
    if (!indexed_) {
        if (rules_.size() > std::numeric_limits<std::uint32_t>::max())
            fail(FilterError::Failure);
        // Built aside and swapped in, so that running out of memory halfway
        // leaves no partial index behind.
        Index built(&arena_);
        built.reserve(rules_.size());
        built.swap(index_);
        try {
            for (std::uint32_t i = 0; i < rules_.size(); ++i)
                indexRule(i);
        } catch (...) {
            index_.clear();
            throw;
        }
        indexed_ = true;
    }
    const auto found = index_.find(name);
    return found == index_.end() ? nullptr : &found->second;
}

void Stylesheet::resolveInto(std::string_view name, ResolvedStyle &style) const
{
    style.reset(name);
    if (const auto *positions = rulesNamed(name)) {
        // Room for every declaration (capped at the number of properties),
        // so that the values are stored without growing step by step.
        std::size_t count = 0;
        positions->forEach([&](std::uint32_t position) { count += rules_[position]->declarations().size(); });
        style.reserve(std::min<std::size_t>(count, propertyCount + 1));
        // Source order: later declarations overwrite earlier ones.
        positions->forEach([&](std::uint32_t position) {
            for (const auto &declaration : rules_[position]->declarations())
                style.store(declaration->property(), declaration->value());
        });
    }
}

DeclarationRefs Stylesheet::declarationsFor(std::string_view name) const
{
    DeclarationRefs result;
    declarationsInto(name, result);
    return result;
}

void Stylesheet::declarationsInto(std::string_view name, DeclarationRefs &result) const
{
    result.clear();
    if (const auto *positions = rulesNamed(name)) {
        std::size_t count = 0;
        positions->forEach([&](std::uint32_t position) { count += rules_[position]->declarations().size(); });
        result.reserve(count);
        positions->forEach([&](std::uint32_t position) {
            for (const auto &declaration : rules_[position]->declarations())
                result.push_back(declaration.get());
        });
    }
}

const ResolvedStyle &Stylesheet::resolve(std::string_view name)
{
    if (const auto cached = resolved_.find(name); cached != resolved_.end())
        return *cached->second;

    auto style = std::make_unique<ResolvedStyle>(std::string(name));
    resolveInto(name, *style);
    if (resolved_.empty())
        resolved_.reserve(index_.size()); // one style per selector text at most: no rehashing
    const ResolvedStyle &made = *style;
    // Keyed by a view of the style's own name, which never moves.
    resolved_.emplace(std::string_view(made.name()), std::move(style));
    return made;
}

} // namespace orvo
