/*
 * Describes the subcommands and their options to CLI11, parses the arguments once and runs the
 * command that was named. Each command with options has its own struct in runCommandLine; the
 * parser writes into it through references, and the struct then goes to the matching run function.
 * Parsing and running have separate try blocks, because a usage error or a call for help is
 * printed by CLI11 while a failed command is printed here. Either way the outcome becomes one of
 * the tool's exit statuses.
 */
#include "command_line.h"

#include <cstdio>
#include <exception>

#include <CLI/CLI.hpp>
#include <orvocss/version.h>

#include "commands.h"
#include "lower_command.h"
#include "preview.h"
#include "tool_error.h"


namespace orvotool {

namespace {

// Shared by the commands that pass a style sheet to the filter: import, roundtrip, preview and
// fidelity.
const char *const encodingHelp =
    "Encoding of the style sheet: ansi, utf-8, utf-16 or auto (a byte-order mark decides, then UTF-8 if the "
    "text is valid UTF-8, else ANSI)";

const char *const quietHelp =
    "No progress line (drawn on standard error, when it is a terminal, for inputs of 4 MB or more) and no notes";

} // namespace

// The order inside matters: the structs must exist before the options are bound to them, and the
// bonds between options need both options to exist.
int runCommandLine(int argc, char **argv) {
    CLI::App app{"orvocss: moves word-processor styles to and from CSS through the orvocss filter.", "orvocss"};
    // On Windows CLI11 also reads "/name" as an option, so that a path such as
    // "/tmp/a.css" (which Wine and the MSYS shells pass) would be refused;
    // options are written with "-" everywhere. Subcommands inherit this.
    app.allow_windows_style_options(false);
    // The flag ends the parse by an exception, as --help does, so no command runs after it.
    app.set_version_flag("-V,--version", std::string("orvocss ") + ORVOCSS_VERSION_STRING);
    // Exactly one subcommand is required. With none, the parse fails as a usage error and the
    // chain of tests below is not reached.
    app.require_subcommand(1);
    // An option that a subcommand doesn't know is an error there and is not offered to the top
    // level.
    app.fallthrough(false);

    // The options are bound to this struct by reference, so it has to live until the command has
    // run. capture_default_str takes the default for the help text from the struct, which keeps
    // that value in one place.
    ImportOptions imp;
    auto *import = app.add_subcommand("import", "Run Orvo_Import on a style sheet and print the style records");
    import->add_option("FILE", imp.file, "CSS file, or - for standard input")->required();
    import->add_option("--encoding", imp.encoding, encodingHelp)->capture_default_str();
    // The returned pointers of these options are kept because the rules about which may stand
    // together are set further down.
    auto *json = import->add_flag("--json", imp.json, "Print the records as JSON (see docs/json-schema.md)");
    auto *raw = import->add_flag("--raw", imp.raw, "Write the StyleListBlock bytes to the file given with -o");
    auto *summary = import->add_flag("--summary", imp.summary,
                                     "Print one line: records, bytes of records, bytes of CSS read and the time inside Orvo_Import");
    // The check refuses 0 and negative counts while parsing; runImportCommand tests the count
    // again for callers that don't come through here.
    auto *repeat = import->add_option("--repeat", imp.repeat, "With --summary: call Orvo_Import N times and report the median time")
                       ->check(CLI::PositiveNumber);
    auto *explain = import->add_flag("--explain", imp.explain,
                                     "List what the filter drops (at-rules, rules, declarations, characters the ANSI code "
                                     "page cannot hold): a summary by reason, then each at FILE:LINE:COL with what a "
                                     "value test takes, and the styles that become records without a kind");
    import->add_option("-o,--output", imp.output, "Write to this file instead of standard output");
    addLowerOptions(*import, imp.lower, true);
    import->add_flag("-q,--quiet", imp.quiet, quietHelp);
    // A one-way bond: --repeat without --summary is refused, but --summary alone is fine and uses
    // the default count.
    repeat->needs(summary);
    // An exclusion works in both directions, so each pair is named once: three for json, two for
    // raw and one for summary, which covers the six pairs of the four output forms. A new form has
    // to be added against all four.
    json->excludes(raw)->excludes(summary)->excludes(explain);
    raw->excludes(summary)->excludes(explain);
    summary->excludes(explain);

    ExportOptions exp;
    auto *exportCmd = app.add_subcommand(
        "export", "Build a host style data block from FILE, run Orvo_Export and print the CSS");
    exportCmd->add_option("FILE", exp.file,
                          "Styles as JSON (the import --json schema), a StyleListBlock (import --raw) or a raw "
                          "StyleDataBlock; - for standard input")
        ->required();
    // Taken as plain text. An unknown word is refused later, by detectExportInput, and not by the
    // parser.
    exportCmd->add_option("--from", exp.from, "What FILE holds: json, list, block or auto")->capture_default_str();
    exportCmd->add_option("-o,--output", exp.output, "Write the CSS to this file instead of standard output");
    exportCmd->add_flag("-q,--quiet", exp.quiet, quietHelp);
    // A name is needed here: saveBlock refuses "-", since the block is binary and standard output
    // is where the CSS goes by default.
    exportCmd->add_option("--save-block", exp.saveBlock, "Also write the StyleDataBlock handed to Orvo_Export to this file");
    exportCmd->add_option("--output-encoding", exp.outputEncoding,
                          "utf-8 (converted from the filter's ANSI text) or ansi (the filter's bytes unchanged)")
        ->capture_default_str();

    RoundtripOptions trip;
    auto *roundtrip = app.add_subcommand(
        "roundtrip",
        "Import a style sheet, hand the records back as a host would (styles without a list get listType 1, "
        "no list), export them and print the CSS");
    roundtrip->add_option("FILE", trip.file, "CSS file, or - for standard input")->required();
    roundtrip->add_option("--encoding", trip.encoding, encodingHelp)->capture_default_str();
    roundtrip->add_option("-o,--output", trip.output, "Write the CSS to this file instead of standard output");
    roundtrip->add_flag("-q,--quiet", trip.quiet, quietHelp);
    // The word is checked only when the export step begins, so a wrong one is reported after the
    // import has already run.
    roundtrip->add_option("--output-encoding", trip.outputEncoding, "utf-8 or ansi")->capture_default_str();
    roundtrip->add_option("--save-block", trip.saveBlock, "Also write the StyleDataBlock handed to Orvo_Export to this file");

    addLowerOptions(*roundtrip, trip.lower, true);

    LowerCommandOptions low;
    // This command takes no --encoding, unlike the others that read a style sheet.
    auto *lower = app.add_subcommand(
        "lower", "Rewrite today's CSS into the filter's dialect, keeping what a browser shows, and print it");
    lower->add_option("FILE", low.file, "CSS file, or - for standard input")->required();
    lower->add_option("-o,--output", low.output, "Write the lowered CSS to this file instead of standard output");
    lower->add_flag("--report", low.report, "List what the lowering dropped, and why, on standard error");
    addLowerOptions(*lower, low.choice, false);

    auto *info = app.add_subcommand("info", "Print what GetFilterInfo reports");

    PreviewOptions preview;
    auto *previewCmd = app.add_subcommand(
        "preview", "Write one HTML page that shows each style's sample element styled by the original sheet and by "
                   "its round trip, with the computed properties that differ");
    previewCmd->add_option("FILE", preview.file, "CSS file, or - for standard input")->required();
    previewCmd->add_option("--encoding", preview.encoding, encodingHelp)->capture_default_str();
    previewCmd->add_option("-o,--output", preview.output, "Write the page to this file instead of standard output");
    addLowerOptions(*previewCmd, preview.lower, true);
    previewCmd->add_flag("-q,--quiet", preview.quiet, quietHelp);

    FidelityOptions fidelity;
    auto *fidelityCmd = app.add_subcommand(
        "fidelity", "Load the preview page in headless Chromium and print how many of the visible (element, "
                    "property) pairs the round trip keeps, and the properties lost most");
    fidelityCmd->add_option("FILE", fidelity.file, "CSS file, or - for standard input")->required();
    fidelityCmd->add_option("--encoding", fidelity.encoding, encodingHelp)->capture_default_str();
    fidelityCmd->add_flag("--json", fidelity.json, "Print every count and difference as JSON");
    // The positive check matters because a limit of 0 would give dumpPageDom a deadline that has
    // already passed at its first poll.
    fidelityCmd->add_option("--timeout", fidelity.timeoutSeconds, "Seconds the browser may take")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    addLowerOptions(*fidelityCmd, fidelity.lower, true);
    fidelityCmd->add_flag("-q,--quiet", fidelity.quiet, quietHelp);

    // Kept apart from the commands' try block so that CLI11 prints its own errors and help. CLI11
    // has many exit codes of its own; anything but 0 is folded into the one status for bad input.
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError &e) {
        // --help and --version end here with 0; a usage error with 2.
        return app.exit(e) == 0 ? ExitOk : ExitInputError;
    }

    try {
        // A subcommand converts to true when it was named in the arguments. As just one can be,
        // the order of these tests has no effect.
        if (*import) return runImportCommand(imp);
        if (*exportCmd) return runExportCommand(exp);
        if (*roundtrip) return runRoundtripCommand(trip);
        if (*lower) return runLowerCommand(low);
        if (*info) return runInfoCommand();
        if (*previewCmd) return runPreviewCommand(preview);
        if (*fidelityCmd) return runFidelityCommand(fidelity);
    } catch (const ToolError &e) {
        std::fprintf(stderr, "orvocss: %s\n", e.what());
        // A ToolError carries its own status, for instance ExitFilterError when the filter
        // returned a code, so its handler stands before the general one.
        return e.status();
    } catch (const std::exception &e) {
        // Whatever else the library throws, such as a failed allocation, is still reported with
        // one line and a status instead of ending the program abruptly.
        std::fprintf(stderr, "orvocss: %s\n", e.what());
        return ExitInputError;
    }
    return ExitOk;
}

} // namespace orvotool
