#pragma once
// The texts every import-side benchmark runs on: the corpus files (a missing
// one is kept, empty, so that its benchmarks report it as skipped) and the
// generated sheets of the scaling series.
#include <cstddef>
#include <string>
#include <vector>

namespace orvo::bench {

struct SheetInput {
    std::string label;  // "bootstrap-5.3.8.css", "generated/10000"
    std::string text;
    bool present = true;
    std::string missingNote; // why it is skipped
};

std::vector<SheetInput> importInputs();

// The files named on a command line, or importInputs() when none is; false
// (with a message) when a named file cannot be read.
bool commandLineInputs(int argc, char **argv, std::vector<SheetInput> &inputs);

// Style counts of the export series.
std::vector<std::size_t> exportStyleCounts();

} // namespace orvo::bench
