#pragma once
// A hint to bring memory into the cache before it is read; no effect on what
// the program does. Walks over a large parsed sheet use it a few rules ahead,
// where each rule, list and object is otherwise a cache miss of its own.
namespace orvo {

inline void prefetch([[maybe_unused]] const void *address)
{
#if defined(__GNUC__)
    __builtin_prefetch(address);
    // The compiler takes a function that only reads memory and asks for
    // prefetches to be free of effects, and drops the calls of one whose
    // result is not used: which is every prefetching walk. This empty
    // statement, which it must keep, keeps the walks.
    __asm__ volatile("");
#endif
}

} // namespace orvo
