/*
 * Builds declarations, selectors and rules either on the heap, when the arena pointer is null, or
 * in an arena block that also holds the object's text or arrays. The arena paths written out here
 * keep one order: work out the size, take the memory, construct in it, then wrap the pointer with
 * inArenaAt. The rule made from two lists and one wildcard maker leave that choice to makeOwned.
 * Overloads that receive a ModelArena use take(), the others go through memory_resource::allocate.
 */
#include "model/model_factory.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <new>
#include <span>
#include <stdexcept>
#include <type_traits>
#include <utility>


namespace orvo {
namespace {

template <class T, class... Args> T *constructAt(void *memory, Args &&...args)
{
    return std::construct_at(static_cast<T *>(memory), std::forward<Args>(args)...);
}

// Memory from an arena: a ModelArena's without the virtual call.
void *allocateIn(std::pmr::memory_resource &arena, std::size_t bytes, std::size_t alignment)
{
    return arena.allocate(bytes, alignment);
}
// The static type of the argument picks the overload: a function that was handed a memory_resource
// uses the one above, whatever arena stands behind it.
void *allocateIn(ModelArena &arena, std::size_t bytes, std::size_t alignment) { return arena.take(bytes, alignment); }

// On the heap, with its own copy of the text.
Owned<Declaration> makeOnHeap(PropertyId id, std::string_view text)
{
    // Must choose the same classes as declarationAt in the header, or a property's declaration
    // would change type with the place it is made in.
    switch (propertyRow(id).declarationClass) {
    case DeclarationClass::Color:
        return std::make_unique<ColorDecl>(id, text);
    case DeclarationClass::Display:
        return std::make_unique<DisplayDecl>(id, text);
    case DeclarationClass::Plain:
        break;
    }
    return std::make_unique<Declaration>(id, text);
}

// In the arena: the selector holding its text (element, separator, name,
// zero byte), in one piece of arena memory. The text is given in parts.
template <class T, class Arena, class... Parts>
Owned<Selector> selectorInArena(Arena &arena, std::uint32_t separator, ArenaText key, const Parts &...parts)
{
    // The fold adds up the parts: "p", "." and "intro" give 1 + 1 + 5 = 7 bytes.
    const std::size_t size = SimpleSelector::sizeOf((parts.size() + ...)); // std::bad_alloc before anything is taken
    void *const memory = allocateIn(arena, SimpleSelector::roomFor<T>(size), alignof(T));
    T *made = nullptr;
    // The constructors differ in argument order, and a simple selector has no separator, so the 0
    // its makers pass is dropped here.
    if constexpr (std::is_same_v<T, SimpleSelector>)
        made = constructAt<T>(memory, parts..., key);
    else
        made = constructAt<T>(memory, key, separator, parts...);
    return Owned<Selector>(ModelPointer<Selector>::inArenaAt(made));
}

// A class or id selector from its whole text, split at separator.
template <class T>
Owned<Selector> splitSelector(std::string_view text, std::size_t separator, std::pmr::memory_resource *arena,
                              ArenaText key)
{
    // Tested ahead of both branches, so heap and arena fail alike. A separator in the last
    // position passes and leaves an empty name; "p.intro" with 1 splits into "p" and "intro".
    if (separator >= text.size())
        throw std::invalid_argument("no selector separator at that position"); // the caller's mistake
    if (arena == nullptr)
        return std::make_unique<T>(text.substr(0, separator), text.substr(separator + 1));
    return selectorInArena<T>(*arena, static_cast<std::uint32_t>(separator), key, text);
}

} // namespace

// Defined out of line, so that the inline selector makers carry only a call on their failing path.
void ModelFactory::notAPosition() { throw std::invalid_argument("no selector separator at that position"); }

Owned<Declaration> ModelFactory::makeDeclaration(PropertyId id, std::string_view text,
                                                 std::pmr::memory_resource *arena) const
{
    // A view without data stands for a missing text: no declaration.
    if (text.data() == nullptr)
        return nullptr;
    // Strip before measuring: the block below is sized for the text that is kept, so 'red' in
    // quotes counts 3 bytes, not 5.
    text = declarationValue(text);
    if (arena == nullptr)
        return makeOnHeap(id, text);
    // With 8-byte pointers a 3-byte value takes 24 bytes, the pointer's room being the minimum,
    // and a 20-byte value takes 24 - 8 + 20 = 36.
    void *const memory = arena->allocate(Declaration::roomFor(declarationSize(text)), alignof(Declaration));
    return Owned<Declaration>(ModelPointer<Declaration>::inArenaAt(declarationAt(memory, id, text)));
}

Owned<Rule> ModelFactory::makeRule(SelectorList &&selectors, DeclarationList &&declarations,
                                   std::pmr::memory_resource *arena) const
{
    return makeOwned<Rule>(arena, std::move(selectors), std::move(declarations), arena);
}

Owned<Rule> ModelFactory::makeRule(std::span<Owned<Selector>> selectors,
                                   std::span<Owned<const Declaration>> declarations,
                                   std::pmr::memory_resource &arena) const
{
    // Sized by the span lengths, nulls included. Three selectors, one of them null, and two
    // declarations reserve five slots and fill four, the declarations starting right behind the
    // second selector kept. ruleAt moves elements only after this allocation, the step that can
    // throw.
    void *const memory = arena.allocate(Rule::roomFor(selectors.size(), declarations.size()), alignof(Rule));
    return ruleAt(static_cast<std::byte *>(memory), selectors, declarations);
}

Owned<Selector> ModelFactory::makeSimpleSelector(std::string_view text, std::pmr::memory_resource *arena) const
{
    if (text.data() == nullptr)
        text = std::string_view("", 0); // a missing text is the empty name
    if (arena == nullptr)
        return std::make_unique<SimpleSelector>(text);
    return selectorInArena<SimpleSelector>(*arena, 0, ArenaText(), text);
}

Owned<Selector> ModelFactory::makeWildcardSelector(std::pmr::memory_resource *arena) const
{
    return makeOwned<WildcardSelector>(arena);
}

Owned<Selector> ModelFactory::makeSimpleSelector(std::string_view text, ModelArena &arena) const
{
    if (text.data() == nullptr)
        text = std::string_view("", 0);
    return selectorInArena<SimpleSelector>(arena, 0, ArenaText(), text);
}

Owned<Selector> ModelFactory::makeWildcardSelector(ModelArena &arena) const
{
    // A wildcard is given no text, so its own size is enough and roomFor is not needed.
    void *const memory = arena.take(sizeof(WildcardSelector), alignof(WildcardSelector));
    return Owned<Selector>(ModelPointer<Selector>::inArenaAt(constructAt<WildcardSelector>(memory)));
}

Owned<Selector> ModelFactory::makeDotSelector(std::string_view element, std::string_view className,
                                              std::pmr::memory_resource *arena) const
{
    if (arena == nullptr)
        return std::make_unique<DotSelector>(element, className);
    // The separator's position equals the element's length: "p" and "intro" are stored as
    // "p.intro" with separator 1, and an empty element gives 0.
    return selectorInArena<DotSelector>(*arena, SimpleSelector::sizeOf(element.size()), ArenaText(), element,
                                        std::string_view("."), className);
}

Owned<Selector> ModelFactory::makeDotSelector(std::string_view text, std::size_t separator,
                                              std::pmr::memory_resource *arena) const
{
    return splitSelector<DotSelector>(text, separator, arena, ArenaText());
}

Owned<Selector> ModelFactory::makeHashSelector(std::string_view element, std::string_view idName,
                                               std::pmr::memory_resource *arena) const
{
    if (arena == nullptr)
        return std::make_unique<HashSelector>(element, idName);
    return selectorInArena<HashSelector>(*arena, SimpleSelector::sizeOf(element.size()), ArenaText(), element,
                                         std::string_view("#"), idName);
}

Owned<Selector> ModelFactory::makeHashSelector(std::string_view text, std::size_t separator,
                                               std::pmr::memory_resource *arena) const
{
    // The caller must point separator at the "#" itself: splitSelector tests the range, not the
    // byte found there.
    return splitSelector<HashSelector>(text, separator, arena, ArenaText());
}

} // namespace orvo
