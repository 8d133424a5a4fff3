#pragma once
// The console output of Google Benchmark, followed by the comparison the
// goals are stated in: per input our import against the peer parser and the
// byte scan, the scaling series, and the export's throughput. With
// --benchmark_repetitions the medians are compared.
#include <map>
#include <string>

#include <benchmark/benchmark.h>

namespace orvo::bench {

class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override;
    void Finalize() override;

private:
    struct Result {
        double seconds = 0;        // per iteration
        double bytesPerSecond = 0;
        double items = 0;          // per iteration
        bool fromMedian = false;
    };
    // benchmark family ("Orvo_Import") -> input label -> result
    std::map<std::string, std::map<std::string, Result>> results_;
};

} // namespace orvo::bench
