#pragma once
// The tool's commands. Each returns the exit status and reports failures by
// throwing ToolError.
#include <string>

#include "lower_command.h"
#include "text_encoding.h"

namespace orvotool {

struct ImportOptions {
    std::string file;
    std::string encoding = "auto";
    std::string output;     // empty or "-": standard output
    bool json = false;
    bool raw = false;
    bool summary = false;
    bool explain = false;
    int repeat = 1;
    LowerChoice lower;
};

struct ExportOptions {
    std::string file;
    std::string from = "auto";          // json, list, block or auto
    std::string output;
    std::string saveBlock;              // where to keep the StyleDataBlock handed to Orvo_Export
    std::string outputEncoding = "utf-8";
};

struct RoundtripOptions {
    std::string file;
    std::string encoding = "auto";
    std::string output;
    std::string outputEncoding = "utf-8";
    std::string saveBlock;
    LowerChoice lower;
};

// What a style sheet becomes in the word processor: import, the records
// handed back as a host would, export. The CSS in outputEncoding (utf-8 or
// ansi); saveBlockPath, when not empty, receives the StyleDataBlock. Throws
// ToolError with the filter's message when a call fails.
std::string roundTripCss(const FilterText &text, const std::string &file, const std::string &outputEncoding,
                         const std::string &saveBlockPath = "");

// The text the round trip hands to the filter: the file's bytes as they are,
// or lowered first when lower.enabled (then the lowering reads the encoding).
FilterText roundTripInput(const std::string &bytes, const std::string &encoding, const LowerChoice &lower,
                          const std::string &name);

int runImportCommand(const ImportOptions &options);
int runExportCommand(const ExportOptions &options);
int runRoundtripCommand(const RoundtripOptions &options);
int runInfoCommand();

} // namespace orvotool
