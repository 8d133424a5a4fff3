#pragma once
// `orvocss preview` and `orvocss fidelity`: the preview page of a style sheet
// and its round trip, and the figure a headless browser measures on it.
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "lower_command.h"
#include "preview_page.h"

namespace orvotool {

struct PreviewOptions {
    std::string file;
    std::string encoding = "auto";
    std::string output;              // empty or "-": standard output
    LowerChoice lower;               // --lower: the round trip reads the lowered sheet
    bool quiet = false;              // no progress line, no note
};

struct FidelityOptions {
    std::string file;
    std::string encoding = "auto";
    bool json = false;
    int timeoutSeconds = 300;
    LowerChoice lower;
    bool quiet = false;              // no progress line, no note
};

// The two sheets and the style names for the page; throws ToolError when the
// round trip fails.
// With lower.enabled the round trip reads the lowered sheet; the original
// side always shows the sheet as written.
// Unless quiet, the note on characters the ANSI code page cannot hold and
// the progress line of a long round trip go to standard error.
PreviewSheets previewSheets(const std::string &file, const std::string &encoding, const LowerChoice &lower = {},
                            bool quiet = true);
// The same for a style sheet's bytes; name stands for the file in messages.
PreviewSheets previewSheetsFromBytes(const std::string &bytes, const std::string &encoding, const std::string &name,
                                     const LowerChoice &lower = {});

// Loads a preview page in headless Chromium and gives the page's result, with
// the browser console's messages added as "console". Throws ToolError
// (ExitBrowserError) when Chromium is missing, fails or times out.
// view: the lowering's viewport and root font size, so that both sides see
// the sheet as the lowering did.
nlohmann::json measurePage(const std::string &page, int timeoutSeconds, const LowerChoice &view = {});

// The text report of a page's result: the figure and the properties lost most.
std::string fidelityText(const nlohmann::json &result);

// The result JSON that the page's script left in the document, or null.
nlohmann::json resultFromDom(const std::string &dom);

int runPreviewCommand(const PreviewOptions &options);
int runFidelityCommand(const FidelityOptions &options);

} // namespace orvotool
