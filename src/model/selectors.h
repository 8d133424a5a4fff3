#pragma once
// A selector is one simple selector compared as plain text: an element name,
// "*", a name with a class (p.note) or with an id (div#main). Anything more
// complex is kept as one opaque SimpleSelector name. Selectors are immutable
// and made only by the ModelFactory.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace orvo {

enum class SelectorKind : int { Base = 0, Simple = 1, Wildcard = 2, Dot = 3, Hash = 4 };

class Selector {
public:
    virtual ~Selector() = default;
    virtual const std::string &text() const = 0;
    // Same text, same length, byte for byte; false for null.
    bool matches(const Selector *other) const;
    virtual SelectorKind kind() const { return SelectorKind::Base; }
};

class SimpleSelector : public Selector {
public:
    explicit SimpleSelector(std::string name) : name_(std::move(name)) {}
    const std::string &text() const override { return name_; }
    SelectorKind kind() const override { return SelectorKind::Simple; }
    // The whole text (for a class or id selector too: see element()).
    const std::string &name() const { return name_; }

private:
    std::string name_;
};

class WildcardSelector final : public SimpleSelector {
public:
    WildcardSelector() : SimpleSelector("*") {}
    SelectorKind kind() const override { return SelectorKind::Wildcard; }
};

// A class or id selector keeps its text once, with the position of the
// separator: its parts are views of that text, valid while the selector lives.
class DotSelector final : public SimpleSelector {
public:
    DotSelector(std::string_view element, std::string_view className);
    SelectorKind kind() const override { return SelectorKind::Dot; }
    std::string_view element() const { return std::string_view(text()).substr(0, separator_); }
    std::string_view className() const { return std::string_view(text()).substr(separator_ + 1); }

private:
    std::size_t separator_; // of the "." in text()
};

class HashSelector final : public SimpleSelector {
public:
    HashSelector(std::string_view element, std::string_view idName);
    SelectorKind kind() const override { return SelectorKind::Hash; }
    std::string_view element() const { return std::string_view(text()).substr(0, separator_); }
    std::string_view idName() const { return std::string_view(text()).substr(separator_ + 1); }

private:
    std::size_t separator_; // of the "#" in text()
};

} // namespace orvo
