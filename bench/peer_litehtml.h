#pragma once
// The peer: litehtml's CSS parser on the same text, when the benchmarks were
// configured with it (ORVOCSS_BENCH_LITEHTML).
#include <string>

#include <benchmark/benchmark.h>

namespace orvo::bench {

bool havePeerParser();

// Parses the whole text into a litehtml::css. Bytes: the input; items: the
// selectors it made.
void benchPeerParse(benchmark::State &state, const std::string &text);

} // namespace orvo::bench
