#pragma once
// Ownership of model objects. Every rule, selector and declaration has one
// owner, an Owned<T>. The parser makes them in its style sheet's arena (one
// memory resource per Stylesheet, released in one go when the sheet goes), so
// that a rule costs no heap allocation of its own; anything made without an
// arena (tests, single declarations) lives on the heap as usual. Either way
// the owner runs the destructor when it lets go: only the memory of an arena
// object waits for its arena.
//
// An object made in an arena must not outlive it: the parser adds what it
// makes only to the sheet whose arena it used.
#include <cstddef>
#include <memory>
#include <memory_resource>
#include <new>
#include <utility>

namespace orvo {

class ModelDeleter {
public:
    constexpr ModelDeleter() noexcept = default;
    // Anything a std::unique_ptr owned may be handed over: it is on the heap.
    template <class U> ModelDeleter(const std::default_delete<U> &) noexcept {}

    static ModelDeleter forArena() noexcept
    {
        ModelDeleter deleter;
        deleter.inArena_ = true;
        return deleter;
    }
    bool inArena() const noexcept { return inArena_; }

    template <class T> void operator()(T *object) const noexcept
    {
        if (inArena_)
            std::destroy_at(object); // the memory goes with the arena
        else
            std::default_delete<T>()(object);
    }

private:
    bool inArena_ = false;
};

template <class T> using Owned = std::unique_ptr<T, ModelDeleter>;

// Where an arena takes its blocks: plain operator new and delete, so that
// running out of memory is std::bad_alloc like every other allocation (and,
// in the native build, the heap's fault plans and accounting see it).
// Stateless: one object serves every thread.
class ModelHeapResource final : public std::pmr::memory_resource {
public:
    static ModelHeapResource &instance();

private:
    void *do_allocate(std::size_t bytes, std::size_t alignment) override;
    void do_deallocate(void *block, std::size_t bytes, std::size_t alignment) override;
    bool do_is_equal(const std::pmr::memory_resource &other) const noexcept override { return this == &other; }
};

// A new T in arena, or on the heap when arena is null. Running out of
// memory throws std::bad_alloc. The arena is a monotonic one: memory taken
// for a T whose constructor throws is simply not used again.
template <class T, class... Args> Owned<T> makeOwned(std::pmr::memory_resource *arena, Args &&...args)
{
    if (arena == nullptr)
        return Owned<T>(std::make_unique<T>(std::forward<Args>(args)...));
    void *memory = arena->allocate(sizeof(T), alignof(T));
    return Owned<T>(std::construct_at(static_cast<T *>(memory), std::forward<Args>(args)...),
                    ModelDeleter::forArena());
}

} // namespace orvo
