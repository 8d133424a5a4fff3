#pragma once
// The growable list in which the parser and the export gather a rule's
// selectors or declarations: a vector of owners whose elements live in a
// memory resource (the sheet's arena, or the heap by default). Unlike a
// std::pmr::vector it can hand its element array over as it is, so that a
// rule keeps the array its list was built in instead of a copy, and it is
// three words, not four.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <memory_resource>
#include <new>
#include <type_traits>
#include <utility>

namespace orvo {

template <class T> class ModelList {
    static_assert(std::is_nothrow_move_constructible_v<T>);

public:
    using value_type = T;
    using iterator = T *;
    using const_iterator = const T *;

    ModelList() noexcept : ModelList(std::pmr::get_default_resource()) {}
    explicit ModelList(std::pmr::memory_resource *memory) noexcept : memory_(memory) {}
    // The elements of [first, last), in an array of exactly their number.
    template <class Iterator>
    ModelList(Iterator first, Iterator last, std::pmr::memory_resource *memory) : memory_(memory)
    {
        reserve(static_cast<std::size_t>(std::distance(first, last)));
        for (; first != last; ++first)
            std::construct_at(data_ + size_++, *first);
    }
    ModelList(ModelList &&other) noexcept
        : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
          capacity_(std::exchange(other.capacity_, 0)), memory_(other.memory_)
    {
    }
    ModelList &operator=(ModelList &&other) noexcept
    {
        if (this != &other) {
            release();
            data_ = std::exchange(other.data_, nullptr);
            size_ = std::exchange(other.size_, 0);
            capacity_ = std::exchange(other.capacity_, 0);
            memory_ = other.memory_;
        }
        return *this;
    }
    ModelList(const ModelList &) = delete;
    ModelList &operator=(const ModelList &) = delete;
    ~ModelList()
    {
        if (data_ != nullptr) // most lists were moved from or handed over
            release();
    }

    std::size_t size() const noexcept { return size_; }
    std::size_t capacity() const noexcept { return capacity_; }
    bool empty() const noexcept { return size_ == 0; }
    T *data() noexcept { return data_; }
    const T *data() const noexcept { return data_; }
    T *begin() noexcept { return data_; }
    T *end() noexcept { return data_ + size_; }
    const T *begin() const noexcept { return data_; }
    const T *end() const noexcept { return data_ + size_; }
    T &operator[](std::size_t i) noexcept { return data_[i]; }
    const T &operator[](std::size_t i) const noexcept { return data_[i]; }
    T &front() noexcept { return data_[0]; }
    const T &front() const noexcept { return data_[0]; }
    T &back() noexcept { return data_[size_ - 1]; }
    const T &back() const noexcept { return data_[size_ - 1]; }
    std::pmr::memory_resource *memory() const noexcept { return memory_; }

    // Running out of memory throws std::bad_alloc and leaves the list (and
    // an element handed in) as it was: room is made before anything moves.
    template <class... Args> T &emplace_back(Args &&...args)
    {
        static_assert(std::is_nothrow_constructible_v<T, Args &&...>);
        if (size_ == capacity_) [[unlikely]]
            grow();
        T *const made = std::construct_at(data_ + size_, std::forward<Args>(args)...);
        ++size_;
        return *made;
    }
    template <class U> void push_back(U &&element) { emplace_back(std::forward<U>(element)); }
    void reserve(std::size_t count)
    {
        if (count <= capacity_)
            return;
        if (count > UINT32_MAX / sizeof(T))
            throw std::bad_alloc();
        T *const grown = static_cast<T *>(memory_->allocate(count * sizeof(T), alignof(T)));
        std::uninitialized_move(data_, data_ + size_, grown);
        std::destroy(data_, data_ + size_);
        deallocate();
        data_ = grown;
        capacity_ = static_cast<std::uint32_t>(count);
    }
    void clear() noexcept
    {
        std::destroy(data_, data_ + size_);
        size_ = 0;
    }

    // Hands every element in turn to take (which may move it out), ends
    // each right after and empties the list, keeping its capacity: one pass
    // where moving the elements out and clearing the list would be two.
    template <class Take> void drain(Take take) noexcept
    {
        static_assert(std::is_nothrow_invocable_v<Take &, T &>);
        for (T *element = data_, *const end = data_ + size_; element != end; ++element) {
            take(*element);
            std::destroy_at(element);
        }
        size_ = 0;
    }

    // The element array, handed over with its elements: the list is empty
    // afterwards, and the caller owns the capacity() slots (size() of them
    // elements) in memory().
    T *takeArray() noexcept
    {
        size_ = 0;
        capacity_ = 0;
        return std::exchange(data_, nullptr);
    }

private:
    // Out of line, so that emplace_back stays small where it is inlined.
    [[gnu::noinline]] void grow() { reserve(capacity_ == 0 ? 4 : 2 * std::size_t{capacity_}); }
    void deallocate() noexcept
    {
        if (data_ != nullptr)
            memory_->deallocate(data_, capacity_ * sizeof(T), alignof(T));
    }
    void release() noexcept
    {
        clear();
        deallocate();
        data_ = nullptr;
        capacity_ = 0;
    }

    T *data_ = nullptr;
    std::uint32_t size_ = 0;
    std::uint32_t capacity_ = 0;
    std::pmr::memory_resource *memory_;
};

} // namespace orvo
