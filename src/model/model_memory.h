#pragma once
// Ownership of model objects. Every rule, selector and declaration has one
// owner, an Owned<T>. The parser makes them in its style sheet's arena (one
// memory resource per Stylesheet, released in one go when the sheet goes), so
// that a rule costs no heap allocation of its own; anything made without an
// arena (tests, single declarations) lives on the heap as usual. Either way
// the owner runs the destructor when it lets go: only the memory of an arena
// object waits for its arena. The one exception is a style sheet's rules
// when every one of them ends trivially (model/stylesheet.h): then there is
// nothing to run, and the sheet just lets them go with its arena.
//
// An object made in an arena must not outlive it: the parser adds what it
// makes only to the sheet whose arena it used.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace orvo {

// What an Owned<T> holds: the object's address and, in its lowest bit
// (always clear: model objects are aligned for a pointer), whether the object
// lives in an arena. That keeps an owner, and every list entry, one word.
template <class T> class ModelPointer {
public:
    static_assert(alignof(T) >= 2, "the lowest address bit marks arena objects");
    constexpr ModelPointer() noexcept = default;
    constexpr ModelPointer(std::nullptr_t) noexcept {}
    // A heap object (what a std::unique_ptr owned, say).
    ModelPointer(T *object) noexcept : bits_(reinterpret_cast<std::uintptr_t>(object)) {}
    template <class U>
        requires std::is_convertible_v<U *, T *>
    ModelPointer(ModelPointer<U> other) noexcept : ModelPointer(static_cast<T *>(other.get()))
    {
        bits_ |= other.inArena() ? 1 : 0;
    }
    static ModelPointer inArenaAt(T *object) noexcept
    {
        ModelPointer made(object);
        made.bits_ |= 1;
        return made;
    }

    T *get() const noexcept { return reinterpret_cast<T *>(bits_ & ~std::uintptr_t{1}); }
    bool inArena() const noexcept { return (bits_ & 1) != 0; }
    operator T *() const noexcept { return get(); }
    T *operator->() const noexcept { return get(); }
    T &operator*() const noexcept { return *get(); }
    // Only between two ModelPointers as they are: a plain pointer on one side
    // compares as a pointer (through the conversion above), not ambiguously.
    template <std::same_as<ModelPointer> P> friend bool operator==(P a, P b) noexcept { return a.bits_ == b.bits_; }
    friend bool operator==(ModelPointer a, std::nullptr_t) noexcept { return a.bits_ == 0; }

private:
    std::uintptr_t bits_ = 0;
};

template <class T> class ModelDeleter {
public:
    using pointer = ModelPointer<T>;
    constexpr ModelDeleter() noexcept = default;
    // Anything a std::unique_ptr owned may be handed over: it is on the heap.
    template <class U> ModelDeleter(const std::default_delete<U> &) noexcept {}
    template <class U>
        requires std::is_convertible_v<U *, T *>
    ModelDeleter(const ModelDeleter<U> &) noexcept
    {
    }

    void operator()(pointer object) const noexcept
    {
        if (object.inArena())
            std::destroy_at(object.get()); // the memory goes with the arena
        else
            std::default_delete<T>()(object.get());
    }
};

template <class T> using Owned = std::unique_ptr<T, ModelDeleter<T>>;

// Whether an owner's object lives in an arena (false for none).
template <class T> bool inArena(const Owned<T> &owner) noexcept { return owner.get().inArena(); }

// Whether letting the owner go needs nothing done: its object lives in an
// arena and its destructor does nothing (T::endsTrivially). False for none.
template <class T> bool endsTriviallyInArena(const Owned<T> &owner) noexcept
{
    return owner != nullptr && inArena(owner) && owner->endsTrivially();
}

// A style sheet's arena: memory handed out from blocks in order and never
// given back one piece at a time; everything goes when the arena goes. The
// blocks grow from 4 KB (a small sheet holds little), each a quarter of all
// before it, up to 64 KB and then keep that size (a request too large for a
// quarter of one gets a block of its own), so that they come from the heap's
// free lists, like the small objects they replace, and not, as ever larger
// blocks would, straight from the system with a page fault for every fresh
// page on every import. The slow growth keeps the unused end of the last
// block small: with blocks that doubled it was up to half of a small sheet's
// arena.
// A large sheet's model does not fit the heap's free lists anyway. Where the
// system can back memory with large pages, once the blocks hold 4 MB every
// further block is 8 MB, aligned to a large page and advised to use them
// before anything is written there: a fault then maps a large page, not
// 4 KB (faults every 4 KB cost a 100,000-selector import over a third of
// its time).
// Running out of memory is std::bad_alloc (plain operator new underneath).
// Used by one call at a time, like the sheet that owns it.
//
// Whether the system has large pages is the caller's to say (the model
// knows no platform): LargePages gives their size (0: none, the default)
// and the call that advises the system to back a block with them.
struct LargePages {
    std::size_t pageSize = 0;
    void (*advise)(void *memory, std::size_t bytes) = nullptr;
};

class ModelArena final : public std::pmr::memory_resource {
public:
    // Each leaves room for the heap's own header.
    static constexpr std::size_t firstBlockSize = 4096 - 64;
    static constexpr std::size_t maxBlockSize = 65536 - 64;
    static constexpr std::size_t largeSheetBytes = std::size_t{4} << 20;
    static constexpr std::size_t largeBlockSize = std::size_t{8} << 20;
    ModelArena() = default;
    explicit ModelArena(LargePages largePages) : largePages_(largePages) {}
    ModelArena(const ModelArena &) = delete;
    ModelArena &operator=(const ModelArena &) = delete;

    // What allocate() gives, for a caller that knows it holds a ModelArena:
    // the common case inline, without the virtual call. alignment is a power
    // of two, as memory resources are always asked for.
    void *take(std::size_t bytes, std::size_t alignment)
    {
        // Padding to the alignment within the current block: a mask, not a division.
        const std::size_t padding = (0 - reinterpret_cast<std::uintptr_t>(next_)) & (alignment - 1);
        if (next_ != nullptr && padding <= left_ && bytes <= left_ - padding) [[likely]] {
            std::byte *piece = next_ + padding;
            next_ = piece + bytes;
            left_ -= padding + bytes;
            return piece;
        }
        return fromNewBlock(bytes, alignment);
    }

private:
    void *do_allocate(std::size_t bytes, std::size_t alignment) override;
    void do_deallocate(void *, std::size_t, std::size_t) override {}
    bool do_is_equal(const std::pmr::memory_resource &other) const noexcept override { return this == &other; }
    // A piece of bytes from a new block (the current one is too full); out
    // of line, so that take() stays small where it is inlined.
    [[gnu::noinline]] std::byte *fromNewBlock(std::size_t bytes, std::size_t alignment);
    // A new block of at least bytes, aligned for alignment.
    std::byte *newBlock(std::size_t bytes, std::size_t alignment);
    // A new block of largeBlockSize on large pages of pageSize.
    std::byte *newLargeBlock(std::size_t pageSize);

    // Lets a block go as it was made: a large-page block is over-aligned.
    struct BlockRelease {
        std::size_t alignment = 0; // 0: plain new[]
        void operator()(std::byte *block) const noexcept
        {
            if (alignment == 0)
                delete[] block;
            else
                ::operator delete[](block, std::align_val_t{alignment});
        }
    };
    LargePages largePages_;
    std::vector<std::unique_ptr<std::byte[], BlockRelease>> blocks_;
    std::byte *next_ = nullptr; // the unused rest of the current block
    std::size_t left_ = 0;
    std::size_t nextBlockSize_ = firstBlockSize;
    std::size_t blockBytes_ = 0; // in the blocks of nextBlockSize_ (or largeBlockSize) made so far
};

// A new T in arena, or on the heap when arena is null. Running out of
// memory throws std::bad_alloc. The arena is a monotonic one: memory taken
// for a T whose constructor throws is simply not used again.
template <class T, class... Args> Owned<T> makeOwned(std::pmr::memory_resource *arena, Args &&...args)
{
    if (arena == nullptr)
        return Owned<T>(std::make_unique<T>(std::forward<Args>(args)...));
    void *memory = arena->allocate(sizeof(T), alignof(T));
    return Owned<T>(ModelPointer<T>::inArenaAt(std::construct_at(static_cast<T *>(memory), std::forward<Args>(args)...)));
}

} // namespace orvo
