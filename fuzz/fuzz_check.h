#pragma once
// What every fuzz target insists on after a call. A violation aborts, so the
// fuzzer keeps the input as a crash.
#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(cond, ...)                                                                   \
    do {                                                                                        \
        if (!(cond)) {                                                                          \
            std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", #cond, __FILE__, __LINE__); \
            std::fprintf(stderr, "" __VA_ARGS__);                                               \
            std::fputc('\n', stderr);                                                           \
            std::abort();                                                                       \
        }                                                                                       \
    } while (0)
