/*
 * Measures the whole Orvo_Import, the parser alone and the plain byte scan on the same text. All
 * three set the bytes processed from the input size, so their MB/s figures can be compared
 * directly, while the items counted differ: records, rules or blocks.
 */
#include "import_bench.h"

#include <cstring>

#include <orvocss/filter.h>
#include <orvocss/records.h>

#include "byte_scan.h"
#include "filter/platform/platform.h"
#include "model/stylesheet.h"
#include "parser/parser.h"

namespace orvo::bench {

namespace {

// Copies the header out from the start of the block while it is locked. If the lock fails, the
// zeroed header makes the count 0.
std::uint32_t recordCountOf(platform::GlobalHandle block)
{
    OrvoStyleListHeader header{};
    if (const void *p = platform::globalLock(block)) {
        std::memcpy(&header, p, sizeof header);
        platform::globalUnlock(block);
    }
    return header.recordCount;
}

} // namespace

void benchImport(benchmark::State &state, const std::string &text)
{
    // One untimed call checks the result and counts the records.
    OrvoGlobalHandle first = nullptr;
    const OrvoFilterError rc = Orvo_Import(0, 0, text.c_str(), &first, 0, 0);
    if (rc != ORVO_OK) {
        state.SkipWithError(("Orvo_Import returned " + std::to_string(rc)).c_str());
        return;
    }
    const std::uint32_t records = recordCountOf(first);
    // The size has to be read before the block is freed; the timed loop below keeps no block that
    // could be asked later.
    const std::size_t blockSize = platform::globalSize(first);
    platform::globalFree(first);

    for (auto _ : state) {
        OrvoGlobalHandle block = nullptr;
        Orvo_Import(0, 0, text.c_str(), &block, 0, 0);
        platform::globalFree(block);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * records));
    state.counters["records"] = records;
    state.counters["block_bytes"] = static_cast<double>(blockSize);
}

void benchParse(benchmark::State &state, const std::string &text)
{
    std::size_t rules = 0;
    for (auto _ : state) {
        Stylesheet sheet{LargePages{platform::largePageSize(), platform::adviseLargePages}}; // as the import has it
        parseStyleSheet(text, sheet);
        // The count is taken while the sheet still exists, as it is destroyed at the end of the
        // iteration. That destruction is part of the measured time.
        rules = sheet.rules().size();
        benchmark::DoNotOptimize(rules);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * rules));
}

void benchByteScan(benchmark::State &state, const std::string &text)
{
    std::size_t blocks = 0;
    for (auto _ : state) {
        blocks = byteScan(text);
        // The scan yields nothing but this number, so it is marked as used to keep the compiler
        // from dropping the work.
        benchmark::DoNotOptimize(blocks);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * blocks));
}

} // namespace orvo::bench
