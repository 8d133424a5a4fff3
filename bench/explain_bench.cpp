/*
 * Times explainDrops on a text that is prepared once before the loop, which keeps the encoding
 * step out of the measured time. The item count is taken from the last iteration, as each one
 * handles the same input.
 */
#include "explain_bench.h"

#include "explain.h"
#include "text_encoding.h"

namespace orvo::bench {

void benchExplain(benchmark::State &state, const std::string &text)
{
    const orvotool::FilterText input = orvotool::prepareFilterText(text, orvotool::InputEncoding::Auto, "bench.css");
    std::size_t items = 0;
    for (auto _ : state) {
        const auto report = orvotool::explainDrops(input, "bench.css");
        items = report.items.size();
        benchmark::DoNotOptimize(report.items.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * items));
}

} // namespace orvo::bench
