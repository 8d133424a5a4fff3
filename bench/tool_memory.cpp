// orvocss_tool_memory: the peak heap of `orvocss import --json` per input,
// the whole command (reading the file, the import, writing the JSON), against
// the goal of twice the JSON it writes: the tool reads the records one at a
// time from the filter's block and writes each at once, so no whole document
// is ever held.
//
//   orvocss_tool_memory [FILE...]   (default: the corpus and generated sheets)
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_inputs.h"
#include "commands.h"
#include "corpus.h"
#include "heap_meter.h"

namespace {

using orvo::bench::SheetInput;

bool measure(const SheetInput &input, const std::filesystem::path &work)
{
    namespace heap = orvo::bench::heap;
    const std::filesystem::path css = work / "input.css", json = work / "output.json";
    std::ofstream(css, std::ios::binary) << input.text;

    orvotool::ImportOptions options;
    options.file = css.string();
    options.output = json.string();
    options.json = true;
    options.quiet = true;
    const std::size_t before = heap::currentBytes();
    heap::resetPeak();
    const int status = orvotool::runImportCommand(options);
    const std::size_t peak = heap::peakBytes() - before;
    if (status != 0) {
        std::printf("%-24s import --json ended with %d\n", input.label.c_str(), status);
        return false;
    }
    const std::size_t written = static_cast<std::size_t>(std::filesystem::file_size(json));
    const std::size_t limit = 2 * written;
    std::printf("%-24s %10zu %12zu %12zu %7.2f %5s\n", input.label.c_str(), input.text.size(), written, peak,
                static_cast<double>(peak) / static_cast<double>(written), peak <= limit ? "ok" : "OVER");
    return peak <= limit;
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<SheetInput> inputs;
    if (!orvo::bench::commandLineInputs(argc, argv, inputs))
        return 2;
    const std::filesystem::path work = std::filesystem::temp_directory_path() / "orvocss_tool_memory";
    std::filesystem::create_directories(work);

    std::printf("%-24s %10s %12s %12s %7s %5s\n", "input", "input B", "JSON B", "peak B", "ratio", "goal");
    bool allWithin = true;
    for (const SheetInput &input : inputs) {
        if (!input.present) {
            std::printf("%-24s skipped: %s\n", input.label.c_str(), input.missingNote.c_str());
            continue;
        }
        allWithin = measure(input, work) && allWithin;
    }
    std::filesystem::remove_all(work);
    std::printf("(peak B: the most heap the command held at once, its input file's text included;\n"
                " ratio: peak over the JSON written, ok within 2)\n");
    return allWithin ? 0 : 1;
}
