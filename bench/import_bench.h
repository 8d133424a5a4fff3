#pragma once
#include <string>

#include <benchmark/benchmark.h>

namespace orvo::bench {

// Orvo_Import of the whole text, the result block freed after each call.
// Bytes: the input; items: the style records written.
void benchImport(benchmark::State &state, const std::string &text);

// parseStyleSheet alone into a fresh Stylesheet, destroyed after each call:
// the parser's share of an import. Items: the rules made.
void benchParse(benchmark::State &state, const std::string &text);

// The byte-scan floor on the same text. Items: the blocks found.
void benchByteScan(benchmark::State &state, const std::string &text);

} // namespace orvo::bench
