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

// The text the round trip hands to the filter: the file's bytes as they are,
// or lowered first when lower.enabled (then the lowering reads the encoding).
struct RoundTripInput {
    std::string bytes;   // what the import reads, before the conversion for the filter
    FilterText text;
};
RoundTripInput roundTripInput(std::string bytes, const std::string &encoding, const LowerChoice &lower,
                              const std::string &name);

// What a style sheet becomes in the word processor: import, the records
// handed back as a host would, export. The CSS in outputEncoding (utf-8 or
// ansi); saveBlockPath, when not empty, receives the StyleDataBlock; quiet
// keeps the progress line of a long run off. Throws ToolError with the
// filter's message when a call fails.
std::string roundTripCss(const RoundTripInput &input, const std::string &file, const std::string &outputEncoding,
                         const std::string &saveBlockPath = "", bool quiet = true);

// A note on standard error, unless quiet, when characters of the text were
// turned into "?" because the ANSI code page cannot hold them; file is the
// path as given ("-" for standard input), named in the hint.
void noteUnheldCharacters(const FilterText &text, const std::string &file, bool quiet);

int runImportCommand(const ImportOptions &options);
int runExportCommand(const ExportOptions &options);
int runRoundtripCommand(const RoundtripOptions &options);
int runInfoCommand();

} // namespace orvotool
