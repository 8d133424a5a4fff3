#pragma once
// A hint to bring memory into the cache before it is read; no effect on what
// the program does. Walks over a large parsed sheet use it a few rules ahead,
// where each rule, list and object is otherwise a cache miss of its own.
namespace orvo {

inline void prefetch([[maybe_unused]] const void *address)
{
#if defined(__GNUC__)
    __builtin_prefetch(address);
    // To the compiler a prefetch is no effect: a walk that only reads memory
    // and prefetches counts as pure, and its calls, whose result nobody
    // uses, are dropped. An empty volatile statement is an effect it must
    // keep, and with it the walks.
    __asm__ volatile("");
#endif
}

} // namespace orvo
