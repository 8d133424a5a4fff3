// Functions and blocks that var() substitution rebuilt, and the view of a
// function's or block's children that the value lowering reads: its own, or,
// for a rebuilt one, pointers to what stands in it after substitution. The
// substituted values are not copied: they stay in the declaration's value,
// in the custom properties' definitions and in other rebuilt values.
#pragma once

#include "css_syntax.h"

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace orvocss::lower {

// The children of a function or block, white space included.
class ChildValues {
public:
    explicit ChildValues(const ComponentValues &own) : own_(own.data()), size_(own.size()) {}
    explicit ChildValues(std::span<const ComponentValue *const> substituted)
        : substituted_(substituted.data()), size_(substituted.size()) {}

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const ComponentValue &operator[](std::size_t i) const { return substituted_ ? *substituted_[i] : own_[i]; }

    class iterator {
    public:
        using value_type = ComponentValue;
        using difference_type = std::ptrdiff_t;
        using reference = const ComponentValue &;
        using pointer = const ComponentValue *;
        using iterator_category = std::forward_iterator_tag;
        iterator() = default;
        iterator(const ChildValues *values, std::size_t at) : values_(values), at_(at) {}
        reference operator*() const { return (*values_)[at_]; }
        pointer operator->() const { return &(*values_)[at_]; }
        iterator &operator++() {
            ++at_;
            return *this;
        }
        iterator operator++(int) {
            iterator before = *this;
            ++at_;
            return before;
        }
        bool operator==(const iterator &other) const { return at_ == other.at_; }

    private:
        const ChildValues *values_ = nullptr;
        std::size_t at_ = 0;
    };
    iterator begin() const { return {this, 0}; }
    iterator end() const { return {this, size_}; }

private:
    const ComponentValue *own_ = nullptr;
    const ComponentValue *const *substituted_ = nullptr;
    std::size_t size_ = 0;
};

// A function or block that held a var(): its own kind and token in head
// (whose children stay empty), and what stands inside it after substitution.
struct RebuiltValue {
    ComponentValue head;
    std::vector<const ComponentValue *> children;
};

// The rebuilt values of one declaration's value, known by their heads.
// Kept from one declaration to the next, they keep their room.
class RebuiltValues {
public:
    // Forgets the values, keeping their room for the next declaration.
    void clear() { count_ = 0; }
    // A new rebuilt value (its children empty), which stays where it is.
    RebuiltValue &add();
    // Makes the values that were added known to childrenOf(); called once
    // they are all added.
    void seal();

    // The children of v, one of the rebuilt values or any other.
    ChildValues childrenOf(const ComponentValue &v) const;
    // v with its substituted children copied in, as one value of its own
    // (for the texts of reasons).
    ComponentValue materialized(const ComponentValue &v) const;

private:
    const RebuiltValue *find(const ComponentValue &v) const;

    // Nearly every value has a rebuilt function or two, found by a look at
    // each; past this many they are sorted by their heads' addresses in
    // byHead_, so that a value with very many stays linear to read.
    static constexpr std::size_t fewValues = 8;
    std::vector<std::unique_ptr<RebuiltValue>> values_; // the first count_ in use
    std::size_t count_ = 0;
    std::vector<const RebuiltValue *> byHead_;
};

// The children of v, with rebuilt ones known when rebuilt is given.
inline ChildValues childrenOf(const ComponentValue &v, const RebuiltValues *rebuilt) {
    return rebuilt ? rebuilt->childrenOf(v) : ChildValues(v.children);
}

// Appends v as CSS text, a rebuilt value with its substituted children.
void serializeValue(std::string &out, const ComponentValue &v, const RebuiltValues *rebuilt);

} // namespace orvocss::lower
