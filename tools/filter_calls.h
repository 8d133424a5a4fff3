#pragma once
// The tool's only way into the filter: its three exported functions.
#include <cstdint>
#include <vector>

#include <orvocss/filter.h>

#include "global_memory.h"
#include "text_encoding.h"

namespace orvotool {

struct ImportRun {
    int code = 0;                      // FilterError of the first failing call, else 0
    GlobalBlock block;                 // the StyleListBlock of the last call (read it with LockedBlock)
    std::vector<double> seconds;       // time inside each successful Orvo_Import
};

// Calls Orvo_Import repeat times (at least once) on the same text.
ImportRun runImport(const FilterText &text, int repeat = 1);

struct ExportRun {
    int code = 0;
    std::vector<char> css;             // the text, without its terminating zero
};

// Memory output: the filter's CSS in the ANSI code page, CR LF line ends.
ExportRun runExport(const std::vector<std::uint8_t> &styleDataBlock);

OrvoFilterInfo filterInfo();

double median(std::vector<double> values);

} // namespace orvotool
