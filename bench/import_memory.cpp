// orvocss_import_memory: the peak heap of one Orvo_Import per input, against
// the goal of three times the input plus the output block. The input text is
// the caller's and exists before the call; what is counted is every byte the
// call itself holds at its peak, the output block included.
//
//   orvocss_import_memory [FILE...]   (default: the corpus and generated sheets)
#include <cstdio>
#include <string>
#include <vector>

#include <orvocss/filter.h>

#include "bench_inputs.h"
#include "corpus.h"
#include "filter/platform/platform.h"
#include "heap_meter.h"

namespace {

using orvo::bench::SheetInput;

bool measure(const SheetInput &input)
{
    namespace heap = orvo::bench::heap;
    const std::size_t before = heap::currentBytes();
    heap::resetPeak();
    const bool haveResident = heap::resetResidentPeak();
    const std::size_t residentBefore = heap::residentPeakBytes();

    OrvoGlobalHandle block = nullptr;
    const OrvoFilterError rc = Orvo_Import(0, 0, input.text.c_str(), &block, 0, 0);

    const std::size_t peak = heap::peakBytes() - before;
    const std::size_t residentGrowth = haveResident ? heap::residentPeakBytes() - residentBefore : 0;
    if (rc != ORVO_OK) {
        std::printf("%-24s Orvo_Import returned %d\n", input.label.c_str(), rc);
        return false;
    }
    const std::size_t blockBytes = orvo::platform::globalSize(block);
    orvo::platform::globalFree(block);
    const std::size_t limit = 3 * input.text.size() + blockBytes;
    std::printf("%-24s %10zu %10zu %10zu %10zu %7.2f %5s %10zu\n", input.label.c_str(), input.text.size(), blockBytes,
                peak, limit, static_cast<double>(peak) / static_cast<double>(limit), peak <= limit ? "ok" : "OVER",
                residentGrowth);
    return peak <= limit;
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<SheetInput> inputs;
    if (!orvo::bench::commandLineInputs(argc, argv, inputs))
        return 2;

    std::printf("%-24s %10s %10s %10s %10s %7s %5s %10s\n", "input", "input B", "block B", "peak B", "3in+block",
                "ratio", "goal", "RSS grow B");
    bool allWithin = true;
    for (const SheetInput &input : inputs) {
        if (!input.present) {
            std::printf("%-24s skipped: %s\n", input.label.c_str(), input.missingNote.c_str());
            continue;
        }
        allWithin = measure(input) && allWithin;
    }
    std::printf("(peak B: the most heap the call held at once, output block included, input excluded;\n"
                " RSS grow B: growth of the resident high-water mark during the call)\n");
    return allWithin ? 0 : 1;
}
