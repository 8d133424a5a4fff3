#pragma once
#include <string>

#include <benchmark/benchmark.h>

namespace orvo::bench {

// The tool's `import --explain` report on the text (the parse with its
// observer, every item located and written out). Items: the items dropped.
void benchExplain(benchmark::State &state, const std::string &text);

} // namespace orvo::bench
