#include <algorithm>
#include <cstddef>
#include <type_traits>
#include <utility>

#include "model/stylesheet.h"

namespace orvo {
namespace {

bool isQuote(char c) { return c == '"' || c == '\''; }

// Where a selector keeps its text: with the selector in the arena, else on the heap.
std::pmr::memory_resource *textMemory(std::pmr::memory_resource *arena)
{
    return arena ? arena : std::pmr::get_default_resource();
}

// A T for (id, text): on the heap with its own copy of the text, or in the
// arena with the copy right behind it, both in one piece of arena memory.
template <class T> Owned<Declaration> makeDeclarationOf(PropertyId id, std::string_view text,
                                                        std::pmr::memory_resource *arena)
{
    if (arena == nullptr)
        return Owned<Declaration>(std::make_unique<T>(id, text));
    std::byte *memory = static_cast<std::byte *>(arena->allocate(sizeof(T) + text.size(), alignof(T)));
    char *copy = reinterpret_cast<char *>(memory + sizeof(T));
    std::copy(text.begin(), text.end(), copy);
    return Owned<Declaration>(
        std::construct_at(reinterpret_cast<T *>(memory), id, std::string_view(copy, text.size()), Declaration::viewing),
        ModelDeleter::forArena());
}

} // namespace

const ModelFactory &ModelFactory::instance()
{
    static const ModelFactory factory;
    return factory;
}

Owned<Declaration> ModelFactory::makeDeclaration(PropertyId id, std::string_view text,
                                                 std::pmr::memory_resource *arena) const
{
    // A view without data stands for a missing text: no declaration.
    if (text.data() == nullptr)
        return nullptr;
    // One pair of surrounding quotes goes, of either kind and not necessarily
    // matching; a lone quote leaves the empty text. Inner quotes stay.
    if (!text.empty() && isQuote(text.front()) && isQuote(text.back()))
        text = text.size() == 1 ? std::string_view() : text.substr(1, text.size() - 2);
    switch (id) {
    case PropertyId::BackgroundColor:
    case PropertyId::Color:
        return makeDeclarationOf<ColorDecl>(id, text, arena);
    case PropertyId::Display:
        return makeDeclarationOf<DisplayDecl>(id, text, arena);
    default:
        return makeDeclarationOf<Declaration>(id, text, arena);
    }
}

Owned<Rule> ModelFactory::makeRule(SelectorList selectors, DeclarationList declarations,
                                   std::pmr::memory_resource *arena) const
{
    return makeOwned<Rule>(arena, std::move(selectors), std::move(declarations));
}

Owned<Selector> ModelFactory::makeSimpleSelector(std::string_view text, std::pmr::memory_resource *arena) const
{
    return makeOwned<SimpleSelector>(arena, text, textMemory(arena));
}

Owned<Selector> ModelFactory::makeWildcardSelector(std::pmr::memory_resource *arena) const
{
    return makeOwned<WildcardSelector>(arena, textMemory(arena));
}

Owned<Selector> ModelFactory::makeDotSelector(std::string_view element, std::string_view className,
                                              std::pmr::memory_resource *arena) const
{
    return makeOwned<DotSelector>(arena, element, className, textMemory(arena));
}

Owned<Selector> ModelFactory::makeHashSelector(std::string_view element, std::string_view idName,
                                               std::pmr::memory_resource *arena) const
{
    return makeOwned<HashSelector>(arena, element, idName, textMemory(arena));
}

} // namespace orvo
