/*
 * Builds the list of labelled texts for the benchmarks and the memory tools: the corpus files
 * first, then the generated sheets, or else the files named as arguments. The labels do more than
 * name a text, since the summary finds its scaling series by the "generated/" prefix and reads the
 * number after it.
 */
#include "bench_inputs.h"

#include <cstdio>

#include "corpus.h"
#include "generated_sheets.h"

namespace orvo::bench {

std::vector<SheetInput> importInputs()
{
    std::vector<SheetInput> inputs;
    for (CorpusFile &file : loadCorpus()) {
        SheetInput input;
        input.label = file.name;
        input.present = file.present;
        if (!file.present)
            input.missingNote = "missing from " + corpusDirectory() + ": run bench/fetch-corpus.sh";
        input.text = std::move(file.text);
        inputs.push_back(std::move(input));
    }
    for (const std::size_t n : {1000u, 10000u, 100000u}) {
        SheetInput input;
        input.label = "generated/" + std::to_string(n);
        input.text = generateSheet(n).text;
        inputs.push_back(std::move(input));
    }
    return inputs;
}

bool commandLineInputs(int argc, char **argv, std::vector<SheetInput> &inputs)
{
    if (argc <= 1) {
        inputs = importInputs();
        return true;
    }
    for (int i = 1; i < argc; ++i) {
        SheetInput input;
        input.label = argv[i];
        // The texts read before a failing file stay in inputs, so after false the list is
        // incomplete.
        if (!readWholeFile(argv[i], input.text)) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return false;
        }
        inputs.push_back(std::move(input));
    }
    return true;
}

// generateStyleBlock clamps at 65535, so a larger count here would be reported under a number of
// styles the block does not hold.
std::vector<std::size_t> exportStyleCounts() { return {1000, 10000, 65535}; }

} // namespace orvo::bench
