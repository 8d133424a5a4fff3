#include "rebuilt_values.h"

#include <algorithm>
#include <functional>

namespace orvocss::lower {

namespace {

bool headBefore(const RebuiltValue *a, const RebuiltValue *b) {
    return std::less<const ComponentValue *>()(&a->head, &b->head);
}

} // namespace

RebuiltValue &RebuiltValues::add() {
    ++count_;
    return values_.emplace_front();
}

void RebuiltValues::seal() {
    byHead_.clear();
    if (count_ <= fewValues)
        return;
    byHead_.reserve(count_);
    for (const RebuiltValue &r : values_)
        byHead_.push_back(&r);
    std::sort(byHead_.begin(), byHead_.end(), headBefore);
}

const RebuiltValue *RebuiltValues::find(const ComponentValue &v) const {
    // A rebuilt head has no children of its own; most values that are asked
    // about have some, or there is nothing rebuilt.
    if (count_ == 0 || !v.children.empty())
        return nullptr;
    if (byHead_.empty()) {
        for (const RebuiltValue &r : values_)
            if (&r.head == &v)
                return &r;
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
