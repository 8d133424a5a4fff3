#pragma once
// A selector is one simple selector compared as plain text: an element name,
// "*", a name with a class (p.note) or with an id (div#main). Anything more
// complex is kept as one opaque SimpleSelector name. Selectors are immutable
// and made only by the ModelFactory.
//
// A selector keeps its text in the memory it was given: the parser's are in
// their style sheet's arena, so that no selector, however long its text,
// costs a heap allocation of its own; without one the text is on the heap.
#include <cstddef>
#include <memory_resource>
#include <string>
#include <string_view>

namespace orvo {

enum class SelectorKind : int { Base = 0, Simple = 1, Wildcard = 2, Dot = 3, Hash = 4 };

class Selector {
public:
    virtual ~Selector() = default;
    // Valid while the selector lives. The text is followed by a zero byte, so
    // text().data() may be handed on where a terminated text is wanted.
    virtual std::string_view text() const = 0;
    // Same text, same length, byte for byte; false for null.
    bool matches(const Selector *other) const;
    virtual SelectorKind kind() const { return SelectorKind::Base; }
};

class SimpleSelector : public Selector {
public:
    explicit SimpleSelector(std::string_view name,
                            std::pmr::memory_resource *memory = std::pmr::get_default_resource())
        : name_(name, memory) {}
    std::string_view text() const override { return name_; }
    SelectorKind kind() const override { return SelectorKind::Simple; }
    // The whole text (for a class or id selector too: see element()).
    std::string_view name() const { return name_; }

protected:
    // The text element, separator, name, made once.
    SimpleSelector(std::string_view element, char separator, std::string_view name,
                   std::pmr::memory_resource *memory);

private:
    std::pmr::string name_;
};

class WildcardSelector final : public SimpleSelector {
public:
    explicit WildcardSelector(std::pmr::memory_resource *memory = std::pmr::get_default_resource())
        : SimpleSelector("*", memory) {}
    SelectorKind kind() const override { return SelectorKind::Wildcard; }
};

// A class or id selector keeps its text once, with the position of the
// separator: its parts are views of that text, valid while the selector lives.
class DotSelector final : public SimpleSelector {
public:
    DotSelector(std::string_view element, std::string_view className,
                std::pmr::memory_resource *memory = std::pmr::get_default_resource())
        : SimpleSelector(element, '.', className, memory), separator_(element.size()) {}
    SelectorKind kind() const override { return SelectorKind::Dot; }
    std::string_view element() const { return text().substr(0, separator_); }
    std::string_view className() const { return text().substr(separator_ + 1); }

private:
    std::size_t separator_; // of the "." in text()
};

class HashSelector final : public SimpleSelector {
public:
    HashSelector(std::string_view element, std::string_view idName,
                 std::pmr::memory_resource *memory = std::pmr::get_default_resource())
        : SimpleSelector(element, '#', idName, memory), separator_(element.size()) {}
    SelectorKind kind() const override { return SelectorKind::Hash; }
    std::string_view element() const { return text().substr(0, separator_); }
    std::string_view idName() const { return text().substr(separator_ + 1); }

private:
    std::size_t separator_; // of the "#" in text()
};

} // namespace orvo
