/*
 * Prepares a style sheet for the lowering library and packs what comes back. lowerInput checks the
 * options, brings the bytes to UTF-8, times the lowering and writes one message per dropped item;
 * runLowerCommand puts it between reading the input and writing the result. addLowerOptions only
 * registers the options, and toOptions checks their values later, so a bad medium or viewport
 * shows up as a ToolError when the lowering is asked for, not while the command line is parsed.
 */
#include "lower_command.h"

#include <chrono>
#include <cstdio>
#include <optional>
#include <string_view>

#include <CLI/CLI.hpp>

#include "lowering.h"
#include "text_encoding.h"
#include "tool_error.h"
#include "tool_io.h"

namespace orvotool {

namespace {

orvocss::lower::LowerOptions toOptions(const LowerChoice &choice)
{
    orvocss::lower::LowerOptions options;
    if (choice.media == "screen") options.medium = orvocss::lower::Medium::Screen;
    else if (choice.media == "print") options.medium = orvocss::lower::Medium::Print;
    else throw ToolError("unknown medium \"" + choice.media + "\" (use screen or print)");
    unsigned width = 0, height = 0;
    char extra = 0;
    // The %c catches trailing text: "1280x800" fills two fields and passes, "1280x800px" fills
    // three and is refused.
    if (std::sscanf(choice.viewport.c_str(), "%ux%u%c", &width, &height, &extra) != 2 || width == 0 || height == 0)
        throw ToolError("the viewport \"" + choice.viewport + "\" is not WIDTHxHEIGHT in pixels, such as 1280x800");
    options.viewportWidth = width;
    options.viewportHeight = height;
    // The negated form also refuses NaN, for which both comparisons are false.
    if (!(choice.rootFontSize > 0 && choice.rootFontSize < 10000))
        throw ToolError("the root font size must be a positive number of pixels");
    options.rootFontSize = choice.rootFontSize;
    return options;
}

// The sheet converted to UTF-8: a UTF-16 byte-order mark decides, then
// valid UTF-8 (nothing to convert: the bytes are lowered where they are,
// so that a large sheet is not held twice), else the ANSI code page.
std::optional<std::string> convertedToUtf8(const std::string &bytes)
{
    if (bytes.size() >= 2 && ((bytes[0] == '\xFF' && bytes[1] == '\xFE') || (bytes[0] == '\xFE' && bytes[1] == '\xFF'))) {
        const bool little = bytes[0] == '\xFF';
        std::u16string wide;
        // The loop starts after the mark and leaves out an odd last byte. Little-endian bytes 41
        // 00 give lo 0x41 and hi 0, so U+0041; big-endian text holds the same two the other way
        // round.
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
            const auto lo = static_cast<unsigned char>(bytes[i + (little ? 0 : 1)]);
            const auto hi = static_cast<unsigned char>(bytes[i + (little ? 1 : 0)]);
            wide += static_cast<char16_t>(lo | (hi << 8));
        }
        return utf16ToUtf8(wide);
    }
    std::u16string ignored;
    // An empty optional tells the caller to use bytes as they are; the UTF-16 result serves only
    // as a test of validity.
    if (utf8ToUtf16(bytes, ignored)) return std::nullopt;
    return ansiToUtf8(bytes);
}

} // namespace

// The options are bound to the members of choice by reference, so choice must live until the
// command line has been parsed.
void addLowerOptions(CLI::App &command, LowerChoice &choice, bool withFlag)
{
    if (withFlag)
        command.add_flag("--lower", choice.enabled,
                         "Lower today's CSS (custom properties, rem, calc(), nesting, media queries, layers) into "
                         "the filter's dialect first");
    command.add_option("--media", choice.media, "With lowering: the medium for @media, screen or print")
        ->capture_default_str();
    command.add_option("--viewport", choice.viewport, "With lowering: the viewport WIDTHxHEIGHT in px for @media, vw and vh")
        ->capture_default_str();
    command.add_option("--root-font-size", choice.rootFontSize,
                       "With lowering: the browser's default font size in px, before the sheet's own html rule")
        ->capture_default_str();
}

LoweredInput lowerInput(const std::string &bytes, const LowerChoice &choice, const std::string &fileName)
{
    const orvocss::lower::LowerOptions options = toOptions(choice);
    const std::optional<std::string> converted = convertedToUtf8(bytes);
    // text only points into converted or bytes, so converted has to live until the lowering is
    // done.
    const std::string_view text = converted ? std::string_view(*converted) : std::string_view(bytes);
    const auto start = std::chrono::steady_clock::now();
    orvocss::lower::LoweredSheet sheet = orvocss::lower::lowerStyleSheet(text, options);
    const auto end = std::chrono::steady_clock::now();
    LoweredInput out;
    out.seconds = std::chrono::duration<double>(end - start).count();
    // Only css is moved out; the counts and the dropped items are still read from sheet below.
    out.css = std::move(sheet.css);
    out.drops = sheet.dropped.size();
    out.declarationsRead = sheet.declarationsRead;
    out.declarationsKept = sheet.declarationsKept;
    for (const auto &d : sheet.dropped) {
        out.report += fileName + ":" + std::to_string(d.line) + ": lowering dropped ";
        out.report += d.item.empty() ? std::string("text") : "\"" + d.item + "\"";
        out.report += ": " + d.reason + "\n";
    }
    return out;
}

int runLowerCommand(const LowerCommandOptions &options)
{
    const std::string bytes = readInput(options.file);
    const LoweredInput lowered = lowerInput(bytes, options.choice, displayName(options.file));
    // The CSS goes to the chosen output and the report to standard error, so the two do not mix
    // when the CSS is piped on.
    writeOutput(options.output, lowered.css);
    if (options.report) std::fputs(lowered.report.c_str(), stderr);
    return ExitOk;
}

} // namespace orvotool
