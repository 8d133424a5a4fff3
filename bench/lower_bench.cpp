/*
 * Times lowerStyleSheet on the whole text with default options. The output size and the number of
 * drops are reported as plain counters, not rates; they come from the last iteration, which lowers
 * the same text as the others.
 */
#include "lower_bench.h"

#include "lowering.h"

namespace orvo::bench {

void benchLower(benchmark::State &state, const std::string &text)
{
    const orvocss::lower::LowerOptions options;
    std::size_t outBytes = 0, drops = 0;
    for (auto _ : state) {
        orvocss::lower::LoweredSheet sheet = orvocss::lower::lowerStyleSheet(text, options);
        outBytes = sheet.css.size();
        drops = sheet.dropped.size();
        benchmark::DoNotOptimize(sheet.css.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["out_bytes"] = static_cast<double>(outBytes);
    state.counters["drops"] = static_cast<double>(drops);
}

} // namespace orvo::bench
