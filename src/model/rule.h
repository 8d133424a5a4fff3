#pragma once
#include <cstdint>
#include <memory_resource>
#include <new>
#include <span>

#include "model/arena_text.h"
#include "model/declaration.h"
#include "model/model_list.h"
#include "model/model_memory.h"
#include "model/selectors.h"

namespace orvo {

// A list made with an arena keeps its elements there; one made without on
// the heap (see DeclarationList).
using SelectorList = ModelList<Owned<Selector>>;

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

} // namespace orvo
