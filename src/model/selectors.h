#pragma once
// A selector is one simple selector compared as plain text: an element name,
// "*", a name with a class (p.note) or with an id (div#main). Anything more
// complex is kept as one opaque SimpleSelector name. Selectors are immutable
// and made only by the ModelFactory.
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
    const std::string &name() const { return name_; }

private:
    std::string name_;
};

class WildcardSelector final : public SimpleSelector {
public:
    WildcardSelector() : SimpleSelector("*") {}
    SelectorKind kind() const override { return SelectorKind::Wildcard; }
};

class DotSelector final : public SimpleSelector {
public:
    DotSelector(std::string element, std::string className);
    const std::string &text() const override { return fullText_; }
    SelectorKind kind() const override { return SelectorKind::Dot; }
    const std::string &className() const { return className_; }

private:
    std::string className_;
    std::string fullText_; // element "." className
};

class HashSelector final : public SimpleSelector {
public:
    HashSelector(std::string element, std::string idName);
    const std::string &text() const override { return fullText_; }
    SelectorKind kind() const override { return SelectorKind::Hash; }
    const std::string &idName() const { return idName_; }

private:
    std::string idName_;
    std::string fullText_; // element "#" idName
};

} // namespace orvo
