#pragma once
// Every model object is made here: declarations, rules and selectors, in a
// style sheet's arena or on the heap. Stateless.
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <new>
#include <span>
#include <string_view>

#include "model/declaration.h"
#include "model/keywords.h"
#include "model/model_list.h"
#include "model/model_memory.h"
#include "model/property_rows.h"
#include "model/rule.h"
#include "model/selectors.h"

namespace orvo {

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
    // picks the class that the property's row names (ColorDecl for
    // background-color and color, DisplayDecl for display).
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
        switch (propertyRow(id).declarationClass) {
        case DeclarationClass::Color:
            return std::construct_at(static_cast<ColorDecl *>(memory), id, text, ArenaText());
        case DeclarationClass::Display:
            return std::construct_at(static_cast<DisplayDecl *>(memory), id, text, ArenaText());
        case DeclarationClass::Plain:
            break;
        }
        return std::construct_at(static_cast<Declaration *>(memory), id, text, ArenaText());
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
    // A separator that is not a position in the text: the caller's mistake
    // (std::invalid_argument, which the entry points report as a failure).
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
