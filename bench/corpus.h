#pragma once
// The real-world style sheets of the benchmarks (fetched by fetch-corpus.sh).
#include <string>
#include <vector>

namespace orvo::bench {

struct CorpusFile {
    std::string name;    // file name in the corpus directory
    std::string text;    // whole file; empty when the file is missing
    bool present = false;
};

// The directory: $ORVOCSS_BENCH_CORPUS, else the one given at build time.
std::string corpusDirectory();

// Every file of the pinned corpus, in a fixed order, present or not.
std::vector<CorpusFile> loadCorpus();

// Reads a whole file; false when it cannot be read.
bool readWholeFile(const std::string &path, std::string &text);

} // namespace orvo::bench
