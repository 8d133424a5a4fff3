/*
 * Compares a style sheet with what is left of it after a trip through the filter. makeSheets
 * collects the sheet as written, its round trip and the imported style names; previewPage turns
 * them into a page, which runPreviewCommand writes out and runFidelityCommand passes to
 * measurePage. There headless Chromium loads the page, resultFromDom picks the result out of the
 * dumped document, and fidelityText or a JSON dump presents it. A failed round trip or browser run
 * travels up as ToolError, the latter with ExitBrowserError.
 */
#include "preview.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "browser.h"
#include "commands.h"
#include "filter_calls.h"
#include "global_memory.h"
#include "style_records.h"
#include "text_encoding.h"
#include "tool_error.h"
#include "tool_io.h"

namespace orvotool {

namespace {

// The text as the filter reads it, back as UTF-8 for the page.
std::string filterTextToUtf8(const FilterText &text) {
    if (text.wide) {
        // Little-endian units: a byte-order mark first, a zero unit last.
        std::u16string units;
        for (std::size_t i = 2; i + 1 < text.bytes.size(); i += 2)
            units.push_back(static_cast<char16_t>(static_cast<unsigned char>(text.bytes[i]) |
                                                  static_cast<unsigned char>(text.bytes[i + 1]) << 8));
        if (!units.empty() && units.back() == 0) units.pop_back();
        return utf16ToUtf8(units);
    }
    std::string_view bytes(text.bytes.data(), text.bytes.size());
    if (!bytes.empty() && bytes.back() == '\0') bytes.remove_suffix(1);
    return ansiToUtf8(bytes);
}

// A failed import gives an empty list instead of an error. run owns the block and has to outlive
// locked, which gives access to the records in place.
std::vector<std::string> importedStyleNames(const FilterText &text, const std::string &name) {
    ImportRun run = runImport(text);
    if (run.code != 0) return {};
    std::vector<std::string> names;
    const LockedBlock locked(run.block);
    for (const auto &style : readStyleList(locked.data(), locked.size(), name))
        names.push_back(utf16ToUtf8(style.name));
    return names;
}

std::string percentText(long long kept, long long pairs) {
    // Integer division rounds down, so 999 of 1000 gives 99%, and a single lost pair is enough to
    // keep the figure below 100%. No pairs at all count as 100%.
    return std::to_string(pairs ? kept * 100 / pairs : 100) + "%";
}

} // namespace

namespace {

// The sheets, as previewSheetsFromBytes makes them. Unless quiet, the note on
// characters the ANSI code page cannot hold (naming file) and the progress
// line of a long round trip go to standard error, as for `roundtrip`.
PreviewSheets makeSheets(const std::string &bytes, const std::string &encoding, const std::string &file,
                         const std::string &name, const LowerChoice &lower, bool quiet) {
    // What `roundtrip` hands to the filter, lowered with --lower; the
    // original side shows the sheet as written.
    const RoundTripInput written = roundTripInput(bytes, encoding, LowerChoice{}, name);
    // Without lowering both sides come from the same input, so the bytes are prepared only once.
    const RoundTripInput trip = lower.enabled ? roundTripInput(bytes, encoding, lower, name) : written;
    noteUnheldCharacters(trip.text, file, quiet);
    const FilterText &text = written.text;
    PreviewSheets sheets;
    sheets.title = name;
    sheets.originalCss = filterTextToUtf8(text);
    try {
        sheets.roundTripCss = roundTripCss(trip, name, "utf-8", "", quiet);
    } catch (const ToolError &e) {
        // The filter's message names the file first.
        std::string message = e.what();
        const std::string prefix = sheets.title + ": ";
        // With the title a.css, "a.css: bad" is cut to "bad" here, so that the new message names
        // the file once. The status of the first error is passed on with it.
        if (message.compare(0, prefix.size(), prefix) == 0) message.erase(0, prefix.size());
        throw ToolError(prefix + "the round trip fails, so there is nothing to compare: " + message, e.status());
    }
    // The names come from the text that made the round trip, so with lowering they are those of
    // the lowered sheet.
    sheets.styleNames = importedStyleNames(trip.text, name);
    return sheets;
}

} // namespace

PreviewSheets previewSheets(const std::string &file, const std::string &encoding, const LowerChoice &lower,
                            bool quiet) {
    return makeSheets(readInput(file), encoding, file, displayName(file), lower, quiet);
}

PreviewSheets previewSheetsFromBytes(const std::string &bytes, const std::string &encoding, const std::string &name,
                                     const LowerChoice &lower) {
    return makeSheets(bytes, encoding, name, name, lower, true);
}

std::string fidelityText(const nlohmann::json &result) {
    const long long pairs = result.value("pairs", 0LL);
    const long long kept = result.value("kept", 0LL);
    std::string out = "fidelity " + percentText(kept, pairs) + " (kept " + std::to_string(kept) + " of " +
                      std::to_string(pairs) + " pairs)\n";
    int shown = 0;
    for (const auto &p : result.value("properties", nlohmann::json::array())) {
        const long long lost = p.value("lost", 0LL);
        // This relies on the properties being sorted by loss, largest first: the first one without
        // losses ends the list, and so does reaching ten lines.
        if (lost <= 0 || shown == 10) break;
        if (shown++ == 0) out += "lost most:\n";
        out += "  " + p.value("property", std::string()) + ": " + std::to_string(lost) + " of " +
               std::to_string(p.value("counted", 0LL)) + " pairs lost\n";
    }
    return out;
}

nlohmann::json resultFromDom(const std::string &dom) {
    const std::string marker = std::string("id=\"") + previewResultId + "\">";
    // The last marker counts, so the same text earlier in the document is not taken for the
    // result.
    const std::size_t at = dom.rfind(marker);
    if (at == std::string::npos) return nullptr;
    const std::size_t start = at + marker.size();
    const std::size_t end = dom.find("</script>", start);
    if (end == std::string::npos) return nullptr;
    // With exceptions off, broken JSON gives a discarded value; that is not an object, so the
    // caller gets null, as for a missing marker.
    nlohmann::json result = nlohmann::json::parse(dom.begin() + start, dom.begin() + end, nullptr, false);
    return result.is_object() ? result : nlohmann::json(nullptr);
}

int runPreviewCommand(const PreviewOptions &options) {
    writeOutput(options.output, previewPage(previewSheets(options.file, options.encoding, options.lower, options.quiet)));
    return ExitOk;
}

nlohmann::json measurePage(const std::string &page, int timeoutSeconds, const LowerChoice &view) {
    if (view.media != "screen")
        throw ToolError("fidelity measures the page on a screen; --media " + view.media +
                        " suits the preview page, which a browser shows for that medium when it prints it");
    BrowserView window;
    char extra = 0;
    // A third field means trailing text, so a plain pair such as 1280x800 passes, with each side
    // from 1 to 16384.
    if (std::sscanf(view.viewport.c_str(), "%ux%u%c", &window.width, &window.height, &extra) != 2 ||
        window.width == 0 || window.height == 0 || window.width > 16384 || window.height > 16384)
        throw ToolError("the viewport \"" + view.viewport + "\" is not WIDTHxHEIGHT in pixels, such as 1280x800");
    if (!(view.rootFontSize >= 1 && view.rootFontSize <= 1000))
        throw ToolError("the root font size must be a number of pixels from 1 to 1000");
    // The window takes whole pixels: 16.4 becomes 16 and 16.5 becomes 17.
    window.defaultFontSize = static_cast<int>(view.rootFontSize + 0.5);
    const auto program = findChromium();
    if (!program)
        throw ToolError("fidelity loads the preview page in headless Chromium, which is not installed; install it "
                        "(Debian: apt-get install chromium) or name the program in ORVOCSS_CHROMIUM",
                        ExitBrowserError);
    const BrowserRun run = dumpPageDom(*program, page, timeoutSeconds, window);
    nlohmann::json result = resultFromDom(run.dom);
    const auto console = consoleMessages(run.log);
    // A result found in the document is accepted whatever the exit status or timeout; those only
    // choose the message when there is none.
    if (result.is_null()) {
        std::string why = run.timedOut ? "did not finish within " + std::to_string(timeoutSeconds) + " seconds"
                                       : "exited with status " + std::to_string(run.exitStatus) +
                                             " without the page's result";
        if (!console.empty()) why += "; the page said: " + console.front();
        throw ToolError(*program + " " + why, ExitBrowserError);
    }
    result["console"] = console;
    return result;
}

int runFidelityCommand(const FidelityOptions &options) {
    // The arguments are worked out first, so a failing round trip is reported before measurePage
    // checks the view or looks for the browser.
    const nlohmann::json result =
        measurePage(previewPage(previewSheets(options.file, options.encoding, options.lower, options.quiet)), options.timeoutSeconds,
                    options.lower);
    if (options.json) {
        // The replace handler writes U+FFFD for invalid UTF-8, on which dump would otherwise
        // throw.
        writeOutput("", result.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
    } else {
        writeOutput("", fidelityText(result));
        // The JSON output already holds these messages under "console"; the text report does not,
        // so they go to standard error.
        for (const auto &message : result["console"])
            std::fprintf(stderr, "orvocss: the browser console said: %s\n", message.get<std::string>().c_str());
    }
    return ExitOk;
}

} // namespace orvotool
