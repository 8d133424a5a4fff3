#pragma once
// The tool's commands. Each returns the exit status and reports failures by
// throwing ToolError.
#include <string>

#include "lower_command.h"

namespace orvotool {

struct ImportOptions {
    std::string file;
    std::string encoding = "auto";
    std::string output;     // empty or "-": standard output
    bool json = false;
    bool raw = false;
    bool summary = false;
    bool explain = false;
    bool quiet = false;     // no progress line
    int repeat = 1;
    LowerChoice lower;
};

struct ExportOptions {
    std::string file;
    std::string from = "auto";          // json, list, block or auto
    std::string output;
    std::string saveBlock;              // where to keep the StyleDataBlock handed to Orvo_Export
    std::string outputEncoding = "utf-8";
    bool quiet = false;
};

struct RoundtripOptions {
    std::string file;
    std::string encoding = "auto";
    std::string output;
    std::string outputEncoding = "utf-8";
    std::string saveBlock;
    LowerChoice lower;
    bool quiet = false;
};

int runImportCommand(const ImportOptions &options);
int runExportCommand(const ExportOptions &options);
int runRoundtripCommand(const RoundtripOptions &options);
int runInfoCommand();

} // namespace orvotool
