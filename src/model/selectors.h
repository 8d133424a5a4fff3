#pragma once
// A selector is one simple selector compared as plain text: an element name,
// "*", a name with a class (p.note) or with an id (div#main). Anything more
// complex is kept as one opaque SimpleSelector name. Selectors are immutable
// and made only by the ModelFactory.
//
// A selector keeps its text as a pointer and a size. Made on its own it owns
// a heap copy. Made by the factory in a style sheet's arena it holds the text
// itself: the bytes start where the pointer to them would be and run on past
// the object's end, in the one piece of arena memory the factory took for it
// (roomFor): nothing to free, and such a selector needs no destructor run.
// A selector is three words, or two and its text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string_view>

#include "model/arena_text.h"

namespace orvo {

enum class SelectorKind : int { Base = 0, Simple = 1, Wildcard = 2, Dot = 3, Hash = 4 };

class ModelFactory;

class Selector {
public:
    virtual ~Selector() = default;
    // Valid while the selector lives. The text is followed by a zero byte, so
    // text().data() may be handed on where a terminated text is wanted.
    virtual std::string_view text() const = 0;
    // Same text, same length, byte for byte; false for null.
    bool matches(const Selector *other) const;
    virtual SelectorKind kind() const { return SelectorKind::Base; }
    // Whether destroying the selector does nothing at all, so that its
    // memory may simply be let go (see SimpleSelector). Told by the
    // constructor, which knows: a rule asks it of every selector it takes,
    // and the answer costs no call.
    bool endsTrivially() const { return endsTrivially_ != 0; }

protected:
    Selector() noexcept : separator_(0), endsTrivially_(0) {}
    Selector(std::uint32_t separator, bool endsTrivially) noexcept
        : separator_(separator), endsTrivially_(endsTrivially ? 1 : 0)
    {
    }
    // Where the parts of a class or id selector meet (see SimpleSelector).
    std::uint32_t separator() const { return separator_; }

private:
    // Beside the pointer to the class's functions, in the word that the
    // members of a derived class start in: a selector stays three words.
    std::uint32_t separator_ : 31;
    std::uint32_t endsTrivially_ : 1;
};

class SimpleSelector : public Selector {
public:
    // Owns a copy of name.
    explicit SimpleSelector(std::string_view name);
    // Holds a copy of text in itself; the factory made it in roomFor(text.size()) bytes.
    SimpleSelector(std::string_view text, ArenaText key) : SimpleSelector(key, std::uint32_t{0}, text) {}
    SimpleSelector(const SimpleSelector &) = delete;
    SimpleSelector &operator=(const SimpleSelector &) = delete;
    ~SimpleSelector() override;
    std::string_view text() const final { return {holdsText_ != 0 ? heldText() : text_, size_}; }
    SelectorKind kind() const override { return SelectorKind::Simple; }
    // The whole text (for a class or id selector too: see element()).
    std::string_view name() const { return text(); }
    // Whether the text is in memory this selector frees (false in an arena).
    bool ownsText() const { return ownsText_ != 0; }
    // endsTrivially() is true for one the factory made in an arena, and for a "*".

    // The size of a text as kept here; std::bad_alloc from 1 GB on (no text
    // handed to the filter is that long).
    static std::uint32_t sizeOf(std::size_t bytes)
    {
        if (bytes >= (std::uint32_t{1} << 30))
            throw std::bad_alloc();
        return static_cast<std::uint32_t>(bytes);
    }
    // The bytes of a selector of class T that holds a text of this size
    // (and the zero byte behind it).
    template <class T> static constexpr std::size_t roomFor(std::size_t textSize)
    {
        static_assert(sizeof(T) == sizeof(SimpleSelector), "the text follows the last member");
        return sizeof(SimpleSelector) - sizeof(const char *) + std::max(textSize + 1, sizeof(const char *));
    }

protected:
    // Owns the text element, separator, name, made once.
    SimpleSelector(std::string_view element, char separator, std::string_view name);
    // Holds its text, the parts one after the other, in itself (see roomFor);
    // separator is the position of the "." or "#" in it.
    template <class... Parts>
    SimpleSelector(ArenaText, std::uint32_t separator, const Parts &...parts)
        : Selector(separator, true), size_(sizeOf((std::size_t{0} + ... + parts.size()))), ownsText_(0),
          holdsText_(1)
    {
        char *at = heldText();
        ((at = std::copy(parts.begin(), parts.end(), at)), ...);
        *at = '\0';
    }

private:
    friend class WildcardSelector;
    // Views a text that lives for ever (a literal).
    struct ConstantText {};
    SimpleSelector(std::string_view text, ConstantText) noexcept;

    // A heap copy of the bytes of both parts with a zero byte behind them
    // (no copy for the empty text).
    static const char *ownCopy(std::string_view first, std::string_view second, std::size_t size);

    // Where a held text starts: at text_, the last member (see roomFor).
    char *heldText() noexcept { return reinterpret_cast<char *>(&text_); }
    const char *heldText() const noexcept { return reinterpret_cast<const char *>(&text_); }

    std::uint32_t size_ : 30;
    std::uint32_t ownsText_ : 1;      // text_ is a heap copy this selector frees
    std::uint32_t holdsText_ : 1;     // the text's bytes start at text_ itself
    const char *text_ = ""; // last, so that a held text runs on past the end
};

class WildcardSelector final : public SimpleSelector {
public:
    // The text is a constant: nothing is copied, in an arena or not.
    WildcardSelector() noexcept : SimpleSelector(std::string_view("*"), ConstantText()) {}
    SelectorKind kind() const override { return SelectorKind::Wildcard; }
};

// A class or id selector keeps its text once, with the position of the
// separator: its parts are views of that text, valid while the selector lives.
class DotSelector final : public SimpleSelector {
public:
    DotSelector(std::string_view element, std::string_view className) : SimpleSelector(element, '.', className) {}
    template <class... Parts>
    DotSelector(ArenaText key, std::uint32_t separator, const Parts &...parts) : SimpleSelector(key, separator, parts...)
    {
    }
    SelectorKind kind() const override { return SelectorKind::Dot; }
    std::string_view element() const { return text().substr(0, separator()); }
    std::string_view className() const { return text().substr(separator() + 1); }
};

class HashSelector final : public SimpleSelector {
public:
    HashSelector(std::string_view element, std::string_view idName) : SimpleSelector(element, '#', idName) {}
    template <class... Parts>
    HashSelector(ArenaText key, std::uint32_t separator, const Parts &...parts) : SimpleSelector(key, separator, parts...)
    {
    }
    SelectorKind kind() const override { return SelectorKind::Hash; }
    std::string_view element() const { return text().substr(0, separator()); }
    std::string_view idName() const { return text().substr(separator() + 1); }
};

} // namespace orvo
