#pragma once
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "model/declaration.h"
#include "model/keywords.h"
#include "model/property_set.h"

namespace orvo {

// What applies to one style name: at most one value per property.
class ResolvedStyle {
public:
    explicit ResolvedStyle(std::string name) : ownName_(std::move(name)) {}
    std::string_view name() const { return viewsName_ ? viewedName_ : std::string_view(ownName_); }
    // The value text, empty when nothing set the property. Borrowed from the
    // winning declaration: valid while the Stylesheet lives.
    std::string_view value(PropertyId id) const { return has(id) ? values_[static_cast<unsigned>(id)] : std::string_view(); }
    // Whether a declaration set the property (its value may be empty).
    bool has(PropertyId id) const { return static_cast<unsigned>(id) <= propertyCount && set_.contains(id); }
    // Whether one of these properties has a value that is not empty.
    bool anyGiven(const PropertySet &properties) const { return given_.intersects(properties); }
    // Whether a declaration set one of these properties (has() for any).
    bool anySet(const PropertySet &properties) const { return set_.intersects(properties); }
    // A new plain declaration (id, value), or (None, "") when unset.
    std::unique_ptr<Declaration> declaration(PropertyId id) const;
    bool empty() const { return set_.empty(); }

    // Used by Stylesheet::resolve, once for every declaration that applies:
    // inline, and a store in place with two bits.
    void store(PropertyId id, std::string_view value)
    {
        // Only known ids (and None) have a place; no declaration carries another.
        const auto n = static_cast<unsigned>(id);
        if (n > propertyCount)
            return;
        values_[n] = value;
        set_.assign(id, true);
        given_.assign(id, !value.empty());
    }
    // Empties the style and names it anew, keeping its memory for reuse.
    void reset(std::string_view name);
    // The same with a name that is viewed, not copied: a text that outlives
    // every use of the style (one of its style sheet's selector texts).
    // Inline: the import refills one style for every selector text.
    void resetViewing(std::string_view name)
    {
        viewedName_ = name;
        viewsName_ = true;
        clear();
    }

private:
    // Empties the values: only the sets say which places hold one.
    void clear()
    {
        given_ = PropertySet();
        set_ = PropertySet();
    }

    std::string ownName_;
    std::string_view viewedName_;
    bool viewsName_ = false; // the name is viewedName_, not ownName_
    PropertySet given_; // the properties whose value is not empty
    PropertySet set_;   // the properties with a value: a group of them is tested at once
    // The value of each property in set_, by id; the others are left over
    // from earlier styles and never read. About 1.7 KB: the import refills
    // one style for every name instead of keeping one per name.
    std::array<std::string_view, propertyCount + 1> values_;
};

} // namespace orvo
