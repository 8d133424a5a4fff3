#pragma once
// Loading a page in headless Chromium and reading back the document as the
// browser leaves it after the page's load event (--dump-dom). The program
// runs from an argument vector (no shell), in its own process group, with a
// fresh temporary directory for the page and the browser profile that is
// removed afterwards. Only the native tool can do this; on Windows every
// call reports that it is not available.
#include <optional>
#include <string>
#include <vector>

namespace orvotool {

// The browser to run: $ORVOCSS_CHROMIUM when set (a path, or a name looked up
// on PATH), else "chromium" on PATH. None when that program is not found.
// The Windows tool throws ToolError: it cannot run the browser.
std::optional<std::string> findChromium();

struct BrowserRun {
    std::string dom;         // what --dump-dom printed
    std::string log;         // the browser's standard error (its log, with console messages)
    int exitStatus = 0;      // the program's exit status, or 128 + signal
    bool timedOut = false;   // killed after the time limit
};

// The window the page is shown in: its size and the browser's default font
// size (what `medium` and an unstyled root give).
struct BrowserView {
    unsigned width = 1280;
    unsigned height = 800;
    int defaultFontSize = 16;
};

// Writes html to a temporary file, loads it and returns the document.
// Throws ToolError when the program cannot be started.
BrowserRun dumpPageDom(const std::string &program, const std::string &html, int timeoutSeconds,
                       const BrowserView &view = {});

// The page's console messages in the browser log (one text per message).
std::vector<std::string> consoleMessages(const std::string &log);

} // namespace orvotool
