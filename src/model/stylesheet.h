#pragma once
// The parsed (or exported) style sheet: rules in source order, each owning its
// selectors and declarations, and the two queries the import asks by style
// name. Precedence is source order alone: the last declaration of a property
// in the last rule that applies wins. A rule applies to a name when one of its
// selectors has exactly that text.
//
// The sheet owns an arena in which the parser makes its rules, their lists,
// selectors and declarations (see model/model_memory.h); it is released when
// the sheet goes, after everything in it has been destroyed.
//
// All rules are added before the first query. The first query builds an index
// from selector text to the rules that hold it (model/selector_index.h), so a
// query costs time in proportion to the rules that match, not to all rules.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <memory_resource>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/keywords.h"
#include "model/model_list.h"
#include "model/model_memory.h"
#include "model/selector_index.h"
#include "model/selectors.h"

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
using SelectorList = ModelList<Owned<Selector>>;
// Borrowed declarations of a query result; valid while the Stylesheet lives.
using DeclarationRefs = std::vector<const Declaration *>;

// A rule keeps its selectors and its declarations as two arrays of owners:
// those of the lists it was made from when they are where the rule keeps
// them (in its arena: the parser's, built at their exact size), else exact
// copies of them. A rule in an arena whose elements all end trivially (the
// factory's arena objects) has nothing to do when it goes: the sheet lets
// its memory go with the arena and destroys nothing. The parser's rules are
// made in one piece with their arrays (roomFor): the selectors, then the
// declarations, right behind the rule.
class Rule {
public:
    using Selectors = std::span<const Owned<Selector>>;
    using Declarations = std::span<const Owned<const Declaration>>;

    // Takes over the elements of both lists (null ones are dropped); arena
    // is where the rule itself is made, null for the heap. Running out of
    // memory leaves both lists as they were.
    Rule(SelectorList &&selectors, DeclarationList &&declarations, std::pmr::memory_resource *arena);
    // Keeps the arrays right behind it that the factory filled (see
    // roomFor), with no null among them; destroysElements tells whether some
    // element needs its destructor run.
    Rule(ArenaText, std::uint32_t selectorCount, std::uint32_t declarationCount, bool destroysElements) noexcept
        : selectors_(reinterpret_cast<Owned<Selector> *>(this + 1)),
          declarations_(reinterpret_cast<Owned<const Declaration> *>(selectors_ + selectorCount)),
          selectorCount_(selectorCount), declarationCount_(declarationCount),
          destroysElements_(destroysElements ? 1 : 0)
    {
    }
    Rule(const Rule &) = delete;
    Rule &operator=(const Rule &) = delete;
    ~Rule(); // declarations first, then selectors
    Selectors selectors() const { return {selectors_, selectorCount_}; }
    Declarations declarations() const { return {declarations_, declarationCount_}; }
    // Whether destroying the rule does nothing (beyond letting its memory go).
    bool endsTrivially() const { return destroysElements_ == 0 && arraysOnHeap_ == 0; }
    // The bytes of a rule in one piece with arrays of (at most) these sizes;
    // std::bad_alloc for a count past 31 bits.
    static std::size_t roomFor(std::size_t selectorCount, std::size_t declarationCount)
    {
        if (selectorCount > INT32_MAX || declarationCount > INT32_MAX)
            throw std::bad_alloc();
        return sizeof(Rule) + selectorCount * sizeof(Owned<Selector>) +
               declarationCount * sizeof(Owned<const Declaration>);
    }

private:
    // Any other case than the parser's: the lists' arrays are kept, or copied.
    [[gnu::noinline]] void takeOver(SelectorList &selectors, DeclarationList &declarations,
                                    std::pmr::memory_resource *arena);

    Owned<Selector> *selectors_ = nullptr;
    Owned<const Declaration> *declarations_ = nullptr;
    std::uint32_t selectorCount_ : 31 = 0;
    std::uint32_t arraysOnHeap_ : 1 = 0; // both arrays are exact heap arrays, freed here
    std::uint32_t declarationCount_ : 31 = 0;
    std::uint32_t destroysElements_ : 1 = 0; // some element needs its destructor
};

// A set of properties, one bit per id.
class PropertySet {
public:
    constexpr PropertySet() = default;
    constexpr PropertySet(std::initializer_list<PropertyId> ids)
    {
        for (PropertyId id : ids)
            assign(id, true);
    }
    // id must be at most propertyCount.
    constexpr void assign(PropertyId id, bool in)
    {
        const auto n = static_cast<unsigned>(id);
        const std::uint64_t bit = std::uint64_t{1} << (n % 64);
        words_[n / 64] = in ? words_[n / 64] | bit : words_[n / 64] & ~bit;
    }
    // id must be at most propertyCount.
    constexpr bool contains(PropertyId id) const
    {
        const auto n = static_cast<unsigned>(id);
        return ((words_[n / 64] >> (n % 64)) & 1) != 0;
    }
    constexpr bool empty() const
    {
        std::uint64_t any = 0;
        for (const std::uint64_t word : words_)
            any |= word;
        return any == 0;
    }
    constexpr bool intersects(const PropertySet &other) const
    {
        for (std::size_t i = 0; i < words_.size(); ++i)
            if ((words_[i] & other.words_[i]) != 0)
                return true;
        return false;
    }
    constexpr PropertySet &operator|=(const PropertySet &other)
    {
        for (std::size_t i = 0; i < words_.size(); ++i)
            words_[i] |= other.words_[i];
        return *this;
    }
    // Calls visit(id) for every id in the set, in increasing order.
    template <class Visit> constexpr void forEach(Visit visit) const
    {
        for (std::size_t i = 0; i < words_.size(); ++i)
            for (std::uint64_t bits = words_[i]; bits != 0; bits &= bits - 1)
                visit(static_cast<PropertyId>(64 * i + static_cast<std::size_t>(std::countr_zero(bits))));
    }

private:
    std::array<std::uint64_t, propertyCount / 64 + 1> words_{};
};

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

class Stylesheet {
public:
    Stylesheet();
    virtual ~Stylesheet(); // rules, last added first, then the resolved styles
    Stylesheet(const Stylesheet &) = delete;
    Stylesheet &operator=(const Stylesheet &) = delete;

    // Null is ignored. Inline: the parser adds every rule it makes.
    [[gnu::always_inline]] void addRule(Owned<Rule> rule)
    {
        if (!rule)
            return;
        const bool endsTrivially = orvo::inArena(rule) && rule->endsTrivially();
        rules_.push_back(std::move(rule));
        rulesEndTrivially_ = rulesEndTrivially_ && endsTrivially;
        // Rules are meant to be complete before the first query; one added
        // later makes the next query index the rules anew, so that it sees
        // this one.
        indexed_ = false;
    }
    const std::vector<Owned<Rule>> &rules() const { return rules_; }
    // Where the rules of this sheet are best made: what is made here lives
    // (its memory, that is) exactly as long as the sheet.
    ModelArena *arena() { return &arena_; }

    // Every declaration of every applying rule, rule order then declaration order.
    DeclarationRefs declarationsFor(std::string_view name) const;
    // The same, written into a list the caller reuses (emptied first).
    void declarationsInto(std::string_view name, DeclarationRefs &out) const;
    // Made on the first call for a name, the same object afterwards.
    const ResolvedStyle &resolve(std::string_view name);
    // The same values, written into a style the caller owns and reuses; nothing
    // is cached. For a caller that resolves every name once (the import).
    void resolveInto(std::string_view name, ResolvedStyle &style) const;

    // The selector texts and the rules that hold each, made on the first
    // query (or the first call of this) and again after a rule is added.
    // Inline: every query asks for it.
    const SelectorIndex &selectorIndex() const
    {
        if (!indexed_) [[unlikely]]
            buildIndex();
        return index_;
    }
    // As the queries by name above, for a text of selectorIndex().
    // Inline: the import calls it for every selector text.
    void resolveInto(SelectorIndex::TextId text, ResolvedStyle &style) const
    {
        // The selector text lives as long as the rules, so the style views
        // it: no copy of every name for a caller that refills one style per
        // name.
        style.resetViewing(selectorIndex().text(text));
        storeDeclarations(text, style);
    }
    void declarationsInto(SelectorIndex::TextId text, DeclarationRefs &out) const;

private:
    // First, so that it goes last: everything below may live in it.
    ModelArena arena_;
    std::vector<Owned<Rule>> rules_;
    // Whether destroying the sheet may skip the rules (see Rule).
    bool rulesEndTrivially_ = true;
    // Makes the index of the rules as they are now.
    void buildIndex() const;
    // Stores the declarations of the rules that hold the text into an empty
    // style, in source order: later declarations overwrite earlier ones.
    void storeDeclarations(SelectorIndex::TextId text, ResolvedStyle &style) const
    {
        for (const std::uint32_t position : index_.rulesOf(text))
            for (const auto &declaration : rules_[position]->declarations())
                style.store(declaration->property(), declaration->value());
    }
    // Views the texts of the rules' selectors. Mutable because it is made by
    // the first query.
    mutable SelectorIndex index_;
    mutable bool indexed_ = false;
    // Keyed by a view of each style's own name.
    std::unordered_map<std::string_view, std::unique_ptr<ResolvedStyle>> resolved_;
};

// Every model object is made here. Stateless.
// The value text a declaration made from text keeps: one pair of
// surrounding quotes (either kind, need not match) goes, a lone quote leaves
// the empty text (never a view without data), inner quotes stay.
// Inline where the factory makes a declaration.
inline std::string_view declarationValue(std::string_view text)
{
    const auto isQuote = [](char c) { return c == '"' || c == '\''; };
    if (!text.empty() && isQuote(text.front()) && isQuote(text.back()))
        return text.size() == 1 ? text.substr(1) : text.substr(1, text.size() - 2);
    return text;
}

class ModelFactory {
public:
    static const ModelFactory &instance() noexcept;

    // Each object is made in arena (a Stylesheet's), or on the heap when
    // arena is null.
    //
    // Strips one pair of surrounding quotes (either kind, need not match) and
    // picks ColorDecl for background-color and color, DisplayDecl for display.
    // A view with a null data pointer is a missing text and gives null.
    Owned<Declaration> makeDeclaration(PropertyId id, std::string_view text,
                                       std::pmr::memory_resource *arena = nullptr) const;
    // The same in a style sheet's own arena, taken without a virtual call.
    // Inline: the parser makes every declaration through it.
    [[gnu::always_inline]] Owned<Declaration> makeDeclaration(PropertyId id, std::string_view text,
                                                              ModelArena &arena) const
    {
        if (text.data() == nullptr)
            return nullptr;
        text = declarationValue(text);
        void *const memory = arena.take(Declaration::roomFor(declarationSize(text)), alignof(Declaration));
        return Owned<Declaration>(ModelPointer<Declaration>::inArenaAt(declarationAt(memory, id, text)));
    }
    // The lists are taken over as they are (their elements stay where they were made).
    // Both lists are left empty (their arrays are the rule's now, or their
    // elements are); on failure (std::bad_alloc) they are as they were.
    Owned<Rule> makeRule(SelectorList &&selectors, DeclarationList &&declarations,
                         std::pmr::memory_resource *arena = nullptr) const;
    // The same from elements gathered elsewhere (the parser's), made in
    // arena in one piece with both arrays. The elements are moved out (the
    // spans hold nulls afterwards; null ones are dropped); on failure
    // (std::bad_alloc) they are as they were.
    Owned<Rule> makeRule(std::span<Owned<Selector>> selectors, std::span<Owned<const Declaration>> declarations,
                         std::pmr::memory_resource &arena) const;
    // The same in a style sheet's own arena, taken without a virtual call.
    // Inline: the parser makes every rule through it.
    [[gnu::always_inline]] Owned<Rule> makeRule(std::span<Owned<Selector>> selectors,
                                                std::span<Owned<const Declaration>> declarations,
                                                ModelArena &arena) const
    {
        void *const memory = arena.take(Rule::roomFor(selectors.size(), declarations.size()), alignof(Rule));
        return ruleAt(static_cast<std::byte *>(memory), selectors, declarations);
    }
    // The same from the lists the parser gathers a rule's elements in: the
    // elements move over (null ones are dropped) and both lists are left
    // empty, keeping their capacity, in the same pass; on failure
    // (std::bad_alloc) they are as they were. Inline: the parser makes every
    // rule through it.
    [[gnu::always_inline]] Owned<Rule> makeRule(SelectorList &selectors, DeclarationList &declarations,
                                                ModelArena &arena) const
    {
        void *const memory = arena.take(Rule::roomFor(selectors.size(), declarations.size()), alignof(Rule));
        return ruleAt(static_cast<std::byte *>(memory), selectors, declarations);
    }

    Owned<Selector> makeSimpleSelector(std::string_view text, std::pmr::memory_resource *arena = nullptr) const;
    Owned<Selector> makeWildcardSelector(std::pmr::memory_resource *arena = nullptr) const;
    Owned<Selector> makeDotSelector(std::string_view element, std::string_view className,
                                    std::pmr::memory_resource *arena = nullptr) const;
    Owned<Selector> makeHashSelector(std::string_view element, std::string_view idName,
                                     std::pmr::memory_resource *arena = nullptr) const;
    // The same from the selector's whole text and the position of its "."
    // or "#" in it (below text.size()): the text is copied in one go.
    Owned<Selector> makeDotSelector(std::string_view text, std::size_t separator,
                                    std::pmr::memory_resource *arena = nullptr) const;
    Owned<Selector> makeHashSelector(std::string_view text, std::size_t separator,
                                     std::pmr::memory_resource *arena = nullptr) const;
    // The selector makers the parser uses, in a style sheet's own arena,
    // taken without a virtual call.
    Owned<Selector> makeSimpleSelector(std::string_view text, ModelArena &arena) const;
    Owned<Selector> makeWildcardSelector(ModelArena &arena) const;
    // Inline: the parser makes most of its selectors through these two.
    [[gnu::always_inline]] Owned<Selector> makeDotSelector(std::string_view text, std::size_t separator,
                                                           ModelArena &arena) const
    {
        return splitInArena<DotSelector>(text, separator, arena);
    }
    [[gnu::always_inline]] Owned<Selector> makeHashSelector(std::string_view text, std::size_t separator,
                                                            ModelArena &arena) const
    {
        return splitInArena<HashSelector>(text, separator, arena);
    }

private:
    // The size of a value a declaration holds; std::bad_alloc for one that
    // could not be (no text handed to the filter is that long).
    static std::size_t declarationSize(std::string_view text)
    {
        if (text.size() > UINT32_MAX - sizeof(Declaration))
            throw std::bad_alloc();
        return text.size();
    }
    // The declaration of the class for id (ColorDecl, DisplayDecl or plain)
    // that holds text, in memory of Declaration::roomFor(text.size()) bytes.
    static Declaration *declarationAt(void *memory, PropertyId id, std::string_view text)
    {
        // One layout for the three classes.
        static_assert(sizeof(ColorDecl) == sizeof(Declaration) && sizeof(DisplayDecl) == sizeof(Declaration));
        static_assert(alignof(ColorDecl) == alignof(Declaration) && alignof(DisplayDecl) == alignof(Declaration));
        switch (id) {
        case PropertyId::BackgroundColor:
        case PropertyId::Color:
            return std::construct_at(static_cast<ColorDecl *>(memory), id, text, ArenaText());
        case PropertyId::Display:
            return std::construct_at(static_cast<DisplayDecl *>(memory), id, text, ArenaText());
        default:
            return std::construct_at(static_cast<Declaration *>(memory), id, text, ArenaText());
        }
    }
    // A class or id selector (T) holding its whole text, split at separator, in arena.
    template <class T>
    static Owned<Selector> splitInArena(std::string_view text, std::size_t separator, ModelArena &arena)
    {
        if (separator >= text.size()) [[unlikely]]
            notAPosition();
        const std::size_t size = SimpleSelector::sizeOf(text.size()); // std::bad_alloc before anything is taken
        void *const memory = arena.take(SimpleSelector::roomFor<T>(size), alignof(T));
        T *const made =
            std::construct_at(static_cast<T *>(memory), ArenaText(), static_cast<std::uint32_t>(separator), text);
        return Owned<Selector>(ModelPointer<Selector>::inArenaAt(made));
    }
    // A separator that is not a position in the text: the caller's mistake (FilterError::Failure).
    [[noreturn]] static void notAPosition();
    // The rule made from gathered elements in memory of Rule::roomFor(both
    // sizes), room for every element handed in: the parser hands in no
    // null, and the slot of one is simply left unused at the end. Nothing
    // here throws: the elements move only once the memory is there.
    // Selectors and Declarations are spans of the elements or the lists
    // that hold them (see movePresent).
    template <class Selectors, class Declarations>
    [[gnu::always_inline]] static Owned<Rule> ruleAt(std::byte *memory, Selectors &selectors, Declarations &declarations) noexcept
    {
        bool destroys = false;
        auto *const selectorArray = reinterpret_cast<Owned<Selector> *>(memory + sizeof(Rule));
        Owned<Selector> *const selectorsEnd = movePresent(selectors, selectorArray, destroys);
        auto *const declarationArray = reinterpret_cast<Owned<const Declaration> *>(selectorsEnd);
        Owned<const Declaration> *const declarationsEnd = movePresent(declarations, declarationArray, destroys);
        Rule *const rule = std::construct_at(reinterpret_cast<Rule *>(memory), ArenaText(),
                                             static_cast<std::uint32_t>(selectorsEnd - selectorArray),
                                             static_cast<std::uint32_t>(declarationsEnd - declarationArray), destroys);
        return Owned<Rule>(ModelPointer<Rule>::inArenaAt(rule));
    }
    // Moves the elements of from that are there (not null) to the array at
    // to, in order; whether any of them needs its destructor run goes to
    // destroys.
    template <class T> static T *movePresent(std::span<T> from, T *to, bool &destroys) noexcept
    {
        for (T &element : from)
            moveIfPresent(element, to, destroys);
        return to;
    }
    // The same from a list, left empty: each element is ended right after
    // its move (a null owner, which ends at no cost), so that no second pass
    // over the list is needed to clear it.
    template <class T> static T *movePresent(ModelList<T> &from, T *to, bool &destroys) noexcept
    {
        from.drain([&](T &element) noexcept { moveIfPresent(element, to, destroys); });
        return to;
    }
    template <class T> static void moveIfPresent(T &element, T *&to, bool &destroys) noexcept
    {
        if (element == nullptr)
            return;
        destroys = destroys || !endsTriviallyInArena(element);
        std::construct_at(to++, std::move(element));
    }
};

// Inline and constant: called for every selector and declaration, it costs
// neither a call nor a guard.
inline const ModelFactory &ModelFactory::instance() noexcept
{
    static constexpr ModelFactory factory;
    return factory;
}

} // namespace orvo
