/*
 * Times Orvo_Export on one generated style block that every iteration reads again. An untimed
 * first call checks the return code and learns the output size, which the byte rate needs, so the
 * timed calls ask for neither.
 */
#include "export_bench.h"

#include <string>

#include <orvocss/filter.h>

#include "filter/platform/platform.h"
#include "generated_styles.h"
#include <orvocss/host/style_block_builder.h>

namespace orvo::bench {

void benchExport(benchmark::State &state, std::size_t styles)
{
    const HGLOBAL block = host::makeGlobalBlock(generateStyleBlock(styles));
    if (!block) {
        state.SkipWithError("could not make the style data block");
        return;
    }
    std::uint32_t written = 0;
    OrvoGlobalHandle text = nullptr;
    const OrvoFilterError rc = Orvo_Export(block, ORVO_MEMORY_OUTPUT, &text, nullptr, &written);
    platform::globalFree(text);
    if (rc != ORVO_OK) {
        platform::globalFree(block);
        state.SkipWithError(("Orvo_Export returned " + std::to_string(rc)).c_str());
        return;
    }

    for (auto _ : state) {
        // A new handle for each call, freed within the loop: the time includes the release, and
        // memory does not pile up with the iterations.
        OrvoGlobalHandle out = nullptr;
        Orvo_Export(block, ORVO_MEMORY_OUTPUT, &out, nullptr, nullptr);
        platform::globalFree(out);
    }
    platform::globalFree(block);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * written));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * styles));
    state.counters["css_bytes"] = written;
}

} // namespace orvo::bench
