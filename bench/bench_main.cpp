// orvocss_bench: the import on the corpus and on generated sheets, next to the
// byte-scan floor and the peer parser on the same texts, and the export on
// generated style tables. Run pinned to one core with repetitions, e.g.
//   taskset -c 2 orvocss_bench --benchmark_repetitions=5
// and read the summary printed after the table. Times are CPU times.
#include <benchmark/benchmark.h>

#include "bench_inputs.h"
#include "export_bench.h"
#ifdef ORVOCSS_BENCH_HAVE_EXPLAIN
#include "explain_bench.h"
#endif
#include "import_bench.h"
#include "lower_bench.h"
#include "peer_litehtml.h"
#include "summary_reporter.h"

namespace {

using orvo::bench::SheetInput;

void registerSheet(const char *family, const SheetInput &input, void (*run)(benchmark::State &, const std::string &))
{
    const std::string name = std::string(family) + "/" + input.label;
    if (!input.present) {
        const std::string note = input.missingNote;
        benchmark::RegisterBenchmark(name.c_str(), [note](benchmark::State &state) {
            state.SkipWithError(note.c_str());
            for (auto _ : state) {
            }
        });
        return;
    }
    const std::string *text = &input.text;
    // CPU time: on a busy machine it leaves out the time the process waited.
    benchmark::RegisterBenchmark(name.c_str(), [run, text](benchmark::State &state) { run(state, *text); })
        ->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    // The inputs live until the benchmarks have run.
    static const std::vector<SheetInput> inputs = orvo::bench::importInputs();
    for (const SheetInput &input : inputs) {
        registerSheet("ByteScan", input, orvo::bench::benchByteScan);
        registerSheet("Orvo_Import", input, orvo::bench::benchImport);
        registerSheet("Parse", input, orvo::bench::benchParse);
        registerSheet("Lower", input, orvo::bench::benchLower);
#ifdef ORVOCSS_BENCH_HAVE_EXPLAIN
        registerSheet("Explain", input, orvo::bench::benchExplain);
#endif
        if (orvo::bench::havePeerParser())
            registerSheet("litehtml", input, orvo::bench::benchPeerParse);
    }
    for (const std::size_t styles : orvo::bench::exportStyleCounts())
        benchmark::RegisterBenchmark(("Orvo_Export/styles/" + std::to_string(styles)).c_str(),
                                     [styles](benchmark::State &state) { orvo::bench::benchExport(state, styles); })
            ->Unit(benchmark::kMillisecond);

    orvo::bench::SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
