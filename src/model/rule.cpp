#include "model/rule.h"

#include <algorithm>
#include <cstdint>
#include <new>

namespace orvo {

static_assert(sizeof(void *) != 8 || sizeof(Rule) == 24, "a rule is three words");

namespace {

// One of a rule's two arrays while the rule is made: the list's own array
// when it is where the rule keeps its arrays and holds no null (in an arena
// any capacity will do; on the heap it must be exact, to be freed by size),
// else room for an exact copy, taken before any element moves.
template <class T> class RuleArray {
public:
    RuleArray(ModelList<T> &list, std::pmr::memory_resource *home, bool inArena) : list_(list), home_(home)
    {
        const auto isNull = [](const T &element) { return element == nullptr; };
        const std::size_t nulls = static_cast<std::size_t>(std::count_if(list.begin(), list.end(), isNull));
        count_ = list.size() - nulls;
        adopt_ = list.memory() == home && nulls == 0 && (inArena || list.capacity() == list.size());
        if (!adopt_ && count_ != 0)
            copy_ = static_cast<T *>(home->allocate(count_ * sizeof(T), alignof(T)));
    }
    RuleArray(const RuleArray &) = delete;
    RuleArray &operator=(const RuleArray &) = delete;
    ~RuleArray()
    {
        if (copy_ != nullptr) // never handed over: the rule could not be made
            home_->deallocate(copy_, count_ * sizeof(T), alignof(T));
    }

    std::uint32_t count() const { return static_cast<std::uint32_t>(count_); }
    // The elements, moved into the array the rule keeps; the list is left
    // empty. Whether any of them needs its destructor run goes to destroys.
    T *handOver(bool &destroys) noexcept
    {
        for (const T &element : list_)
            destroys = destroys || !endsTriviallyInArena(element);
        if (adopt_)
            return list_.takeArray();
        T *const array = std::exchange(copy_, nullptr);
        T *at = array;
        for (T &element : list_)
            if (element != nullptr)
                std::construct_at(at++, std::move(element));
        list_.clear();
        return array;
    }

private:
    ModelList<T> &list_;
    std::pmr::memory_resource *home_;
    std::size_t count_ = 0;
    bool adopt_ = false;
    T *copy_ = nullptr;
};

// Whether every element is there and ends trivially in the arena.
template <class T> bool allEndTrivially(const ModelList<T> &list)
{
    for (const T &element : list)
        if (!endsTriviallyInArena(element))
            return false;
    return true;
}

} // namespace

Rule::Rule(SelectorList &&selectors, DeclarationList &&declarations, std::pmr::memory_resource *arena)
{
    if (selectors.size() > INT32_MAX || declarations.size() > INT32_MAX)
        throw std::bad_alloc(); // a count is 31 bits
    // What the parser hands over: both lists in the arena, every element one
    // of the factory's arena objects. The rule keeps the arrays as they are.
    if (arena != nullptr && selectors.memory() == arena && declarations.memory() == arena &&
        allEndTrivially(selectors) && allEndTrivially(declarations)) [[likely]] {
        selectorCount_ = static_cast<std::uint32_t>(selectors.size());
        declarationCount_ = static_cast<std::uint32_t>(declarations.size());
        selectors_ = selectors.takeArray();
        declarations_ = declarations.takeArray();
        return;
    }
    takeOver(selectors, declarations, arena);
}

void Rule::takeOver(SelectorList &selectors, DeclarationList &declarations, std::pmr::memory_resource *arena)
{
    // A heap rule keeps exact heap arrays, freed with it.
    std::pmr::memory_resource *const home = arena != nullptr ? arena : std::pmr::new_delete_resource();
    RuleArray<Owned<Selector>> selectorArray(selectors, home, arena != nullptr);
    RuleArray<Owned<const Declaration>> declarationArray(declarations, home, arena != nullptr);
    // Nothing below throws: the elements move only once both arrays exist.
    bool destroys = false;
    selectorCount_ = selectorArray.count();
    declarationCount_ = declarationArray.count();
    selectors_ = selectorArray.handOver(destroys);
    declarations_ = declarationArray.handOver(destroys);
    arraysOnHeap_ = arena == nullptr ? 1 : 0;
    destroysElements_ = destroys ? 1 : 0;
}

Rule::~Rule()
{
    if (destroysElements_ != 0) {
        std::destroy_n(declarations_, declarationCount_);
        std::destroy_n(selectors_, selectorCount_);
    }
    if (arraysOnHeap_ != 0) {
        std::pmr::memory_resource *const heap = std::pmr::new_delete_resource();
        if (declarations_ != nullptr)
            heap->deallocate(declarations_, declarationCount_ * sizeof(*declarations_), alignof(Owned<const Declaration>));
        if (selectors_ != nullptr)
            heap->deallocate(selectors_, selectorCount_ * sizeof(*selectors_), alignof(Owned<Selector>));
    }
}

} // namespace orvo
