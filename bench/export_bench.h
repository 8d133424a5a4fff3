#pragma once
#include <cstddef>

#include <benchmark/benchmark.h>

namespace orvo::bench {

// Orvo_Export of a generated table of the given number of styles to memory
// output, the text block freed after each call. Bytes: the CSS written;
// items: the styles of the table.
void benchExport(benchmark::State &state, std::size_t styles);

} // namespace orvo::bench
