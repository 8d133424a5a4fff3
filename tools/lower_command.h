#pragma once
// `orvocss lower` and the --lower option of import, roundtrip and explain:
// today's CSS rewritten into the filter's dialect before the filter reads it
// (the lowering library, src/lower).
#include <string>

namespace CLI {
class App;
}

namespace orvotool {

struct LowerChoice {
    bool enabled = false;          // --lower (always on for `orvocss lower`)
    std::string media = "screen";  // screen or print
    std::string viewport = "1280x800";
    double rootFontSize = 16;      // px
};

// Adds --media, --viewport and --root-font-size, and --lower when withFlag.
void addLowerOptions(CLI::App &command, LowerChoice &choice, bool withFlag);

struct LoweredInput {
    std::string css;      // UTF-8
    std::string report;   // what the lowering dropped, one line each
    std::size_t drops = 0;
    std::size_t declarationsRead = 0; // of the rules that stay, custom properties left out
    std::size_t declarationsKept = 0; // of those, the ones that reach the lowered text
    double seconds = 0;   // time inside the lowering
};

// The file's bytes (UTF-8, UTF-16 with a byte-order mark, or ANSI text)
// lowered; fileName appears in messages.
LoweredInput lowerInput(const std::string &bytes, const LowerChoice &choice, const std::string &fileName);

struct LowerCommandOptions {
    std::string file;
    std::string output;
    bool report = false; // --report: the drops to standard error
    LowerChoice choice;
};

int runLowerCommand(const LowerCommandOptions &options);

} // namespace orvotool
