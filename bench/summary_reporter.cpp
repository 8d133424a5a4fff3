/*
 * Collects one result per benchmark family and input while Google Benchmark reports its runs, then
 * prints the comparison tables after the normal console output. ReportRuns splits a benchmark's
 * name into family and label and fills results_, and Finalize reads that map, so the tables show
 * what was reported before it. Times are kept in seconds per iteration whatever unit a benchmark
 * chose, and sizes and item counts are worked back from the per-second rates.
 */
#include "summary_reporter.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace orvo::bench {

namespace {

double toSeconds(double value, benchmark::TimeUnit unit)
{
    switch (unit) {
    case benchmark::kNanosecond: return value * 1e-9;
    case benchmark::kMicrosecond: return value * 1e-6;
    case benchmark::kMillisecond: return value * 1e-3;
    case benchmark::kSecond: return value;
    }
    return value;
}

// A benchmark that never set the counter reads as 0, as benchLower does for its items.
double counter(const benchmark::BenchmarkReporter::Run &run, const char *name)
{
    const auto it = run.counters.find(name);
    return it == run.counters.end() ? 0.0 : it->second.value;
}

} // namespace

void SummaryReporter::ReportRuns(const std::vector<Run> &runs)
{
    for (const Run &run : runs) {
        if (run.error_occurred)
            continue;
        // Of the aggregates only the median is kept; the others, such as the mean and the
        // deviation, must not overwrite a result.
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        if (run.run_type == Run::RT_Aggregate && !median)
            continue;
        const std::string &name = run.run_name.function_name;
        // Only the first slash separates family from label: "Orvo_Import/generated/1000" becomes
        // "Orvo_Import" and "generated/1000".
        const auto slash = name.find('/');
        if (slash == std::string::npos)
            continue;
        Result &slot = results_[name.substr(0, slash)][name.substr(slash + 1)];
        // With repetitions both the single runs and their median can arrive. Once a median is
        // stored, a single run may not replace it; without medians the last run stands.
        if (slot.fromMedian && !median)
            continue;
        slot.seconds = toSeconds(run.GetAdjustedCPUTime(), run.time_unit);
        slot.bytesPerSecond = counter(run, "bytes_per_second");
        const double itemsPerSecond = counter(run, "items_per_second");
        // Rate times time gives the items of one iteration: 2,000,000 per second over 0.005 s is
        // 10,000.
        slot.items = itemsPerSecond * slot.seconds;
        slot.fromMedian = median;
    }
    // The base class gets all the runs, including those skipped above, so the console table stays
    // complete.
    ConsoleReporter::ReportRuns(runs);
}

void SummaryReporter::Finalize()
{
    ConsoleReporter::Finalize();
    // Looking up a family that did not run, say because of a filter, adds an empty one, and its
    // cells then print as "-". The references stay valid through later insertions because std::map
    // does not move its elements.
    const auto &imports = results_["Orvo_Import"];
    const auto &peers = results_["litehtml"];
    const auto &scans = results_["ByteScan"];
    const auto &parses = results_["Parse"];
    std::printf("\nImport (ms per call, MB/s of input)\n");
    std::printf("%-24s %9s %9s | %9s %8s %8s | %9s %8s | %8s %8s | %8s %9s\n", "input", "KB", "records", "import",
                "MB/s", "parse", "litehtml", "MB/s", "scan", "MB/s", "x peer", "x scan t");
    // On real-world sheets the import is meant to run at least this many
    // times as fast as the peer parser (generated sheets measure scaling).
    constexpr double peerGoal = 5.0;
    // Every input the byte scan ran on; "-" where a benchmark is missing.
    const auto cell = [](const std::map<std::string, Result> &family, const std::string &label) -> const Result * {
        const auto it = family.find(label);
        return it == family.end() ? nullptr : &it->second;
    };
    for (const auto &[label, scanResult] : scans) {
        const Result *ours = cell(imports, label);
        const Result *parse = cell(parses, label);
        const Result *peer = cell(peers, label);
        const Result &scan = scanResult;
        // Bytes per second times seconds is the input size, here in units of 1000 bytes.
        const double kb = scan.bytesPerSecond * scan.seconds / 1e3;
        std::printf("%-24s %9.1f", label.c_str(), kb);
        if (ours)
            std::printf(" %9.0f | %9.3f %8.1f", ours->items, ours->seconds * 1e3, ours->bytesPerSecond / 1e6);
        else
            std::printf(" %9s | %9s %8s", "-", "-", "-");
        if (parse)
            std::printf(" %8.3f |", parse->seconds * 1e3);
        else
            std::printf(" %8s |", "-");
        if (peer)
            std::printf(" %9.3f %8.1f |", peer->seconds * 1e3, peer->bytesPerSecond / 1e6);
        else
            std::printf(" %9s %8s |", "-", "-");
        std::printf(" %8.3f %8.1f |", scan.seconds * 1e3, scan.bytesPerSecond / 1e6);
        // The ratio is above 1 when the import is faster: 50 ms for the peer against 8 ms gives
        // 6.25, which meets the goal. The 0.0 is never printed, since both uses test the same two
        // pointers.
        const double peerRatio = ours && peer ? peer->seconds / ours->seconds : 0.0;
        if (ours && peer)
            std::printf(" %8.2f", peerRatio);
        else
            std::printf(" %8s", "-");
        if (ours)
            std::printf(" %9.2f", ours->seconds / scan.seconds);
        // rfind from position 0 can only match at the start, which makes this a prefix test;
        // generated sheets get no verdict.
        if (ours && peer && label.rfind("generated/", 0) != 0)
            std::printf("  %s", peerRatio >= peerGoal ? "ok" : "BELOW");
        std::printf("\n");
    }
    std::printf("(parse: ms of parseStyleSheet alone; x peer: how many times faster than litehtml;\n"
                " x scan t: import time over byte-scan time; ok: a real-world sheet at least %.0f times as fast as the peer)\n",
                peerGoal);

    // Ten times the work may cost at most eleven times the time; the
    // ratio allowed for another step grows in the same proportion.
    constexpr double linearGoal = 1.1;
    // Prints one scaling table from the labels that start with the prefix, or nothing if there are
    // none. A leastMBps of 0 leaves out the throughput verdict.
    const auto series = [](const std::map<std::string, Result> &family, const std::string &prefix,
                           const char *title, double leastMBps) {
        std::vector<std::pair<double, Result>> points;
        for (const auto &[label, result] : family)
            if (label.rfind(prefix, 0) == 0)
                points.emplace_back(std::stod(label.substr(prefix.size())), result);
        if (points.empty())
            return;
        // The map orders labels as text, where 20000 comes before 3000, but each ratio needs the
        // next smaller N as its neighbour.
        std::sort(points.begin(), points.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        std::printf("\n%s\n%10s %11s %10s %14s %12s\n", title, "N", "ms", "MB/s", "us per 1000", "time ratio");
        for (std::size_t i = 0; i < points.size(); ++i) {
            const auto &[n, r] = points[i];
            const double mbps = r.bytesPerSecond / 1e6;
            std::printf("%10.0f %11.3f %10.1f %14.3f", n, r.seconds * 1e3, mbps, r.seconds * 1e6 / n * 1000);
            if (leastMBps > 0)
                std::printf("  %s", mbps >= leastMBps ? "ok" : "SLOW");
            if (i > 0) {
                // From 10000 to 65535 styles the work ratio is 6.5535, so the time may grow by a
                // factor of up to about 7.21.
                const double workRatio = n / points[i - 1].first;
                const double timeRatio = r.seconds / points[i - 1].second.seconds;
                std::printf(" %6.2f for x%.2g  %s", timeRatio, workRatio,
                            timeRatio <= workRatio * linearGoal ? "ok" : "OVER");
            }
            std::printf("\n");
        }
    };
    series(imports, "generated/", "Import scaling (N distinct selectors; ok: time ratio within 1.1x the work ratio)", 0);
    // Explain is registered only in builds that have it; otherwise the family is empty and no
    // table appears.
    series(results_["Explain"], "generated/",
           "Explain scaling (the tool's import --explain report on the same sheets; time ratio as above)", 0);
    series(results_["Orvo_Export"], "styles/",
           "Export scaling (N styles; MB/s of CSS written, ok: at least 200; time ratio as above)", 200);
    std::fflush(stdout);
}

} // namespace orvo::bench
