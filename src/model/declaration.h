#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "model/arena_text.h"
#include "model/keywords.h"
#include "model/model_list.h"
#include "model/model_memory.h"

namespace orvo {

// A declaration keeps its value in one of two ways. Made on its own (tests,
// the export, ResolvedStyle::declaration), it owns a heap copy of the text.
// Made by the factory in a style sheet's arena, it holds the text itself:
// the bytes start where the pointer to them would be and run on past the
// object's end, in the one piece of arena memory the factory took for it
// (roomFor). One allocation, one copy, nothing to free, and no pointer.
// set() always makes the new value a heap copy of the declaration's own.
class Declaration {
public:
    // Owns a copy of value.
    Declaration(PropertyId property, std::string_view value) : property_(property) { adopt(ownCopy(value)); }
    // Holds a copy of value in itself; the factory made it in roomFor(value.size()) bytes.
    Declaration(PropertyId property, std::string_view value, ArenaText)
        : size_(sizeOf(value)), property_(property), ownsValue_(false), holdsValue_(true)
    {
        if (!value.empty())
            std::memcpy(heldText(), value.data(), value.size());
    }
    Declaration(const Declaration &other) : Declaration(other.property_, other.value()) {}
    Declaration &operator=(const Declaration &) = delete;
    virtual ~Declaration() { release(); }
    // Same property, byte-identical value.
    virtual bool equals(const Declaration &other) const;
    // Value equal to text with ASCII letters taken as lower case on both sides.
    virtual bool valueIs(std::string_view text) const;

    PropertyId property() const { return property_; }
    // Valid while the declaration lives and until the next set().
    std::string_view value() const { return {holdsValue_ ? heldText() : data_, size_}; }
    void set(PropertyId property, std::string_view value);
    struct Snapshot {
        PropertyId property;
        std::string value;
    };
    Snapshot snapshot() const { return {property_, std::string(value())}; }
    // Whether destroying the declaration does nothing at all: one the
    // factory made in an arena and nobody set() since. Its memory may then
    // simply be let go.
    bool endsTrivially() const { return !ownsValue_; }
    // The bytes a declaration that holds a value of this size takes.
    static constexpr std::size_t roomFor(std::size_t valueSize)
    {
        return sizeof(Declaration) - sizeof(const char *) + std::max(valueSize, sizeof(const char *));
    }

private:
    // A heap copy of text (the empty text needs none); throws std::bad_alloc.
    static std::string_view ownCopy(std::string_view text);
    // The size of a value as kept here; std::bad_alloc past 4 GB (no text
    // handed to the filter is that long).
    static std::uint32_t sizeOf(std::string_view text)
    {
        if (text.size() > UINT32_MAX)
            throw std::bad_alloc();
        return static_cast<std::uint32_t>(text.size());
    }
    void adopt(std::string_view copy) noexcept
    {
        data_ = copy.data();
        size_ = static_cast<std::uint32_t>(copy.size());
    }
    void release() noexcept;
    // Where a held value starts: at data_, the last member (see roomFor).
    char *heldText() noexcept { return reinterpret_cast<char *>(&data_); }
    const char *heldText() const noexcept { return reinterpret_cast<const char *>(&data_); }

    // 24 bytes a declaration, or 16 and the value for one that holds it.
    std::uint32_t size_ = 0;
    PropertyId property_;
    bool ownsValue_ = true;    // data_ is a heap copy this declaration frees
    bool holdsValue_ = false;  // the value's bytes start at data_ itself
    const char *data_ = "";    // last, so that a held value runs on past the end
};

class ColorDecl final : public Declaration {
public:
    using Declaration::Declaration;
};

class DisplayDecl final : public Declaration {
public:
    using Declaration::Declaration;
};

// A list made with an arena keeps its elements there; one made without (the
// default resource) keeps them on the heap. What a list holds is read-only
// once it is in a rule: a rule's declarations are never set() again.
using DeclarationList = ModelList<Owned<const Declaration>>;
// Borrowed declarations of a query result; valid while the Stylesheet lives.
using DeclarationRefs = std::vector<const Declaration *>;

} // namespace orvo
