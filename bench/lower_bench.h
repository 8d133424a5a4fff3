#pragma once
// The lowering (src/lower) on the same texts as the import: today's CSS
// into the filter's dialect, the whole sheet per iteration.
#include <string>

#include <benchmark/benchmark.h>

namespace orvo::bench {

void benchLower(benchmark::State &state, const std::string &text);

} // namespace orvo::bench
