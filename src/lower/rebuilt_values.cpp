/*
 * Keeps the values rebuilt for one declaration in reusable slots and recognises them by the
 * address of their head, not by content. Values are added, then sealed, then looked up through
 * find(); a value it does not know keeps its own children.
 */
#include "rebuilt_values.h"

#include <algorithm>
#include <functional>

namespace orvocss::lower {

namespace {

// The built-in < promises no order for pointers into separate objects; std::less does.
bool headBefore(const RebuiltValue *a, const RebuiltValue *b) {
    return std::less<const ComponentValue *>()(&a->head, &b->head);
}

} // namespace

RebuiltValue &RebuiltValues::add() {
    // Each slot is allocated on its own, so when values_ grows the heads keep the addresses they
    // are found by.
    if (count_ == values_.size())
        values_.push_back(std::make_unique<RebuiltValue>());
    // A reused slot still holds an earlier head, which the caller has to overwrite.
    RebuiltValue &r = *values_[count_++];
    r.children.clear();
    return r;
}

void RebuiltValues::seal() {
    byHead_.clear();
    // With eight values find() scans and ignores byHead_; with nine, all nine are sorted into it.
    if (count_ <= fewValues)
        return;
    for (std::size_t i = 0; i < count_; ++i)
        byHead_.push_back(values_[i].get());
    std::sort(byHead_.begin(), byHead_.end(), headBefore);
}

const RebuiltValue *RebuiltValues::find(const ComponentValue &v) const {
    // A rebuilt head has no children of its own; most values that are asked
    // about have some, or there is nothing rebuilt.
    if (count_ == 0 || !v.children.empty())
        return nullptr;
    if (count_ <= fewValues) {
        for (std::size_t i = 0; i < count_; ++i)
            if (&values_[i]->head == &v)
                return values_[i].get();
        return nullptr;
    }
    const std::less<const ComponentValue *> before;
    const auto at = std::lower_bound(byHead_.begin(), byHead_.end(), &v,
                                     [&](const RebuiltValue *r, const ComponentValue *x) { return before(&r->head, x); });
    return at != byHead_.end() && &(*at)->head == &v ? *at : nullptr;
}

ChildValues RebuiltValues::childrenOf(const ComponentValue &v) const {
    if (const RebuiltValue *r = find(v))
        return ChildValues(r->children);
    return ChildValues(v.children);
}

ComponentValue RebuiltValues::materialized(const ComponentValue &v) const {
    const RebuiltValue *r = find(v);
    if (!r)
        return v;
    ComponentValue copy;
    copy.kind = v.kind;
    copy.token = v.token;
    copy.children.reserve(r->children.size());
    // A child may be a rebuilt head itself, so each is looked up again.
    for (const ComponentValue *child : r->children)
        copy.children.push_back(materialized(*child));
    return copy;
}

void serializeValue(std::string &out, const ComponentValue &v, const RebuiltValues *rebuilt) {
    if (!rebuilt || v.kind == ComponentValue::Kind::Token) {
        serialize(out, v);
        return;
    }
    serialize(out, rebuilt->materialized(v));
}

} // namespace orvocss::lower
