/*
 * Carries out the import, export, roundtrip and info commands around the calls to the filter.
 * Import turns a file into filter text, runs the filter and prints the records as text, JSON, a
 * summary, a report or raw bytes; export turns any of three input forms into a host block and
 * prints the filter's CSS. Roundtrip joins the two halves through roundTripInput and roundTripCss
 * and shares the error handling with them. Failures leave as ToolError, with the filter's codes
 * turned into messages. The progress line has to be cleared before text results are written.
 */
#include "commands.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "error_messages.h"
#include "explain.h"
#include "filter_calls.h"
#include "global_memory.h"
#include "host_block.h"
#include "progress.h"
#include "record_json.h"
#include "record_names.h"
#include "record_text.h"
#include "style_records.h"
#include "text_encoding.h"
#include "tool_error.h"
#include "tool_io.h"

namespace orvotool {

namespace {

// Gathers what an error message may need to explain a failed import. Up to 4 bytes of wide text,
// or 1 byte otherwise, still count as an empty sheet. The comment test reads the bytes given to
// prepareFilterText, not the converted text, so this must be called while they are still held.
ImportFacts importFacts(std::string_view fileBytes, const FilterText &text, bool explained) {
    ImportFacts facts;
    facts.empty = text.bytes.size() <= (text.wide ? 4u : 1u);
    facts.onlyComments = holdsOnlyComments(fileBytes);
    facts.explained = explained;
    return facts;
}

// Never returns, so code after a call runs only when the call was not made.
void throwImportError(int code, const std::string &file, const ImportFacts &facts) {
    throw ToolError(importErrorMessage(code, displayName(file), facts), ExitFilterError);
}

// Does not run the filter: the caller passes in a finished run, and this checks its code before
// touching the block. The lock lasts until the records have been read into entries of their own.
std::vector<StyleEntry> importOrThrow(std::string_view fileBytes, const FilterText &text, const std::string &file,
                                      ImportRun &run) {
    if (run.code != 0) throwImportError(run.code, file, importFacts(fileBytes, text, false));
    const LockedBlock locked(run.block);
    return readStyleList(locked.data(), locked.size());
}

std::string megabytes(std::size_t bytes) {
    char text[32];
    // A megabyte is a million bytes here: 1500000 gives "1.5 MB", and 40000 gives "0.0 MB".
    std::snprintf(text, sizeof text, "%.1f MB", bytes / 1e6);
    return text;
}

std::string exportOrThrow(const std::vector<std::uint8_t> &block, const std::string &file, const std::string &outputEncoding,
                          Progress &progress) {
    // The word is checked before the filter is called, so a typing error doesn't cost a long
    // export. Both spellings of UTF-8 are accepted.
    if (outputEncoding != "utf-8" && outputEncoding != "utf8" && outputEncoding != "ansi")
        throw ToolError("unknown output encoding \"" + outputEncoding + "\" (use utf-8 or ansi)");
    progress.step("Orvo_Export on " + megabytes(block.size()) + " of style data");
    ExportRun run = runExport(block);
    if (run.code != 0) throw ToolError(exportErrorMessage(run.code, displayName(file), block), ExitFilterError);
    std::string css(run.css.begin(), run.css.end());
    // The filter writes ANSI text. For ansi its bytes pass through unchanged; for the other
    // spellings they are converted.
    return outputEncoding == "ansi" ? css : ansiToUtf8(css);
}

std::string formatSummary(const std::string &file, std::size_t cssBytes, const std::vector<StyleEntry> &styles,
                          const ImportRun &run) {
    const double seconds = median(run.seconds);
    char timing[96];
    // A run too short for the clock can measure 0 seconds, and the rate is then left out to avoid
    // dividing by it. 2000000 bytes in 0.004 s give "4.000 ms (500.0 MB/s)".
    if (seconds > 0)
        std::snprintf(timing, sizeof timing, "Orvo_Import %.3f ms (%.1f MB/s)", seconds * 1e3, cssBytes / seconds / 1e6);
    else
        std::snprintf(timing, sizeof timing, "Orvo_Import %.3f ms", seconds * 1e3);
    std::string line = displayName(file) + ": " + std::to_string(styles.size()) +
                       (styles.size() == 1 ? " record, " : " records, ") + std::to_string(recordBytes(styles)) +
                       " bytes of records, " + std::to_string(cssBytes) + " bytes of CSS read; " + timing;
    // One time is kept for each run, so the note about the median appears only when --repeat asked
    // for more than one.
    if (run.seconds.size() > 1) line += ", median of " + std::to_string(run.seconds.size()) + " runs";
    return line + "\n";
}

// Why a record came out without a kind: the display value that stops the
// mapping, or a style that resolved to nothing the import uses.
std::string kindlessReason(const StyleEntry &style) {
    // The first display attribute settles the answer, since both returns inside the loop leave the
    // function. A code that the table doesn't hold gets the general sentence, and a style with no
    // display attribute gets the last one.
    for (const auto &a : style.attributes) {
        if (a.head.attrKind != ORVO_ATTR_DISPLAY) continue;
        static const struct {
            std::uint32_t code;
            const char *css;
        } displays[] = {
            {ORVO_CODE_RUN_IN, "run-in"},
            {ORVO_CODE_TABLE_ROW_GROUP, "table-row-group"},
            {ORVO_CODE_TABLE_HEADER_GROUP, "table-header-group"},
            {ORVO_CODE_TABLE_FOOTER_GROUP, "table-footer-group"},
            {ORVO_CODE_TABLE_COLUMN_GROUP, "table-column-group"},
            {ORVO_CODE_TABLE_COLUMN, "table-column"},
            {ORVO_CODE_TABLE_CAPTION, "table-caption"},
            {ORVO_CODE_NONE, "none"},
        };
        for (const auto &d : displays)
            if (d.code == a.head.attrCode)
                return std::string("\"display: ") + d.css + "\" gives a style without formatting";
        return "its display value gives a style without formatting";
    }
    return "no declaration that the import uses";
}

// Works for a failed import too: the list of dropped items comes from the text, not from the
// records. What follows needs the records and is skipped when the filter returned a code.
std::string explainText(const std::string &file, const FilterText &text, const ImportRun &run) {
    const ExplainReport report = explainDrops(text, displayName(file));
    std::string out = displayName(file) + ": ";
    if (report.items.empty())
        out += "nothing was dropped\n";
    else
        out += std::to_string(report.items.size()) + (report.items.size() == 1 ? " item" : " items") + " dropped\n";
    for (const auto &line : report.summary) out += line + "\n";
    if (!report.items.empty()) out += "\n";
    for (const auto &line : report.items) out += line + "\n";
    if (run.code != 0) return out;

    const LockedBlock locked(run.block);
    std::vector<StyleEntry> styles = readStyleList(locked.data(), locked.size());
    // The lines are collected apart because the count has to be printed above them and is known
    // only after the loop.
    std::string kindless;
    std::size_t count = 0;
    for (const auto &s : styles) {
        if (s.header.styleKind != ORVO_KIND_NONE) continue;
        ++count;
        kindless += "  \"" + utf16ToUtf8(s.name) + "\": " + kindlessReason(s) + "\n";
    }
    out += "\n";
    // Three wordings: a single style that has a kind, several that all have one, and otherwise the
    // count with the collected lines below it.
    if (count == 0)
        out += styles.size() == 1 ? std::string("the one style has a kind\n")
                                  : "every one of the " + std::to_string(styles.size()) + " styles has a kind\n";
    else
        out += std::to_string(count) + " of the " + std::to_string(styles.size()) +
               " styles became records without a kind (styleKind 0), which a host does not use:\n" + kindless;
    return out;
}

void saveBlock(const std::string &path, const std::vector<std::uint8_t> &block) {
    // An empty path means that the option was not given, so callers can call this without a test
    // of their own.
    if (path.empty()) return;
    if (path == "-") throw ToolError("--save-block writes a binary block: name a file");
    writeOutput(path, std::string_view(reinterpret_cast<const char *>(block.data()), block.size()));
}

// List is the layout that import --raw writes, and Block is the one the filter's export reads.
// Both are binary, so they have to be told apart by their headers.
enum class ExportInput { Json, List, Block };

// Text where a binary block was expected: a host's block has zero bytes in
// its 14-byte header (the high bytes of its small counts), text has none.
bool looksLikeText(std::string_view bytes) {
    // Looks at no more than the first 512 bytes; a shorter input is taken whole.
    const std::string_view head = bytes.substr(0, 512);
    // One control byte other than tab, line feed, carriage return or form feed makes the input
    // binary. Bytes of 0x80 and above pass as text, so accented ANSI or UTF-8 sheets are still
    // recognised. Empty input is not text and goes on as a block.
    return !head.empty() && std::none_of(head.begin(), head.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f';
    });
}

// A kind named by the user is taken without a look at the bytes. For auto the tests run from the
// most to the least distinctive: a JSON bracket, a matching list header, then plain text, which is
// refused with a hint. What remains is handed on as a block.
ExportInput detectExportInput(const std::string &bytes, const std::string &from, const std::string &name,
                              const std::string &file) {
    if (from == "json") return ExportInput::Json;
    if (from == "list") return ExportInput::List;
    if (from == "block") return ExportInput::Block;
    if (from != "auto") throw ToolError("unknown input kind \"" + from + "\" (use json, list, block or auto)");
    std::size_t first = bytes.find_first_not_of(" \t\r\n");
    if (first != std::string::npos && (bytes[first] == '{' || bytes[first] == '[')) return ExportInput::Json;
    if (bytes.size() >= ORVO_LIST_HEADER_SIZE) {
        // Copied rather than cast, because the characters of a string need not be aligned for the
        // header's fields.
        OrvoStyleListHeader h;
        std::memcpy(&h, bytes.data(), sizeof h);
        // import --raw writes exactly usedSize bytes, so the size of such a file equals the field.
        // A list that was cut short or has bytes added fails this test.
        if (h.usedSize == bytes.size() && h.headerSize == ORVO_LIST_HEADER_SIZE && h.listTag == ORVO_LIST_TAG)
            return ExportInput::List;
    }
    if (looksLikeText(bytes))
        throw ToolError(name + " holds text, not style records (export reads JSON, a StyleListBlock or a "
                               "StyleDataBlock); to turn a style sheet into records, run `orvocss import " +
                        file + "`");
    return ExportInput::Block;
}

} // namespace

// A word on standard error when characters will not reach the filter.
void noteUnheldCharacters(const FilterText &text, const std::string &file, bool quiet) {
    if (quiet || text.unheld == 0) return;
    // The verb changes with the noun: "1 character ... reaches" but "2 characters ... reach". The
    // name for display and the name for the suggested command are passed separately.
    std::fprintf(stderr,
                 "orvocss: note: %s: %zu character%s that the ANSI code page (%s) cannot hold reach%s the filter as "
                 "\"?\"; `orvocss import --explain %s` shows where\n",
                 displayName(file).c_str(), text.unheld, text.unheld == 1 ? "" : "s", ansiCodePageName().c_str(),
                 text.unheld == 1 ? "es" : "", file.c_str());
}

// The records as JSON, written one at a time as they are read from the
// block: a large list never exists as a whole document in memory.
void writeJson(const std::string &output, const LockedBlock &list, Progress &progress) {
    // Zeroed first, so that a block too short for a header gives a count of 0. The count is used
    // only as the total for the progress line.
    OrvoStyleListHeader header{};
    if (list.size() >= sizeof header) std::memcpy(&header, list.data(), sizeof header);
    progress.step("checking the records");
    OutputFile out(output);
    out.write(jsonDocumentStart());
    bool first = true;
    std::size_t written = 0;
    forEachStyle(list.data(), list.size(), [&](StyleEntry &&style) {
        // The step changes when the first record arrives, so an error before that point is met
        // while the line still speaks of checking.
        if (first) progress.step("writing JSON", header.recordCount);
        out.write(jsonStyle(style, first));
        // Cleared after the style is written, because jsonStyle needs to know whether it is the
        // first in the list.
        first = false;
        progress.advance(++written);
    });
    // first is still true when no record came, which tells the end of the document that the list
    // is empty.
    out.write(jsonDocumentEnd(first));
    out.close();
}

// What the lowering did, before the filter's own report on the lowered text.
static std::string loweringReport(const std::string &file, const LoweredInput &lowered) {
    return displayName(file) + ": the lowering dropped " + std::to_string(lowered.drops) +
           (lowered.drops == 1 ? " item" : " items") + "; " + std::to_string(lowered.declarationsKept) + " of the " +
           std::to_string(lowered.declarationsRead) + " declarations of the rules it kept reach the lowered text\n" +
           lowered.report + "\nthen the filter, on the lowered text (its lines):\n";
}

int runImportCommand(const ImportOptions &options) {
    // Refused before any input is read, so the user doesn't wait for an import whose result has
    // nowhere to go.
    if (options.raw && (options.output.empty() || options.output == "-"))
        throw ToolError("--raw writes a binary block: name the file with -o FILE");
    if (options.repeat < 1) throw ToolError("--repeat needs a count of 1 or more");
    // These stand outside the inner block because the output stage needs them after the text has
    // been released.
    ImportRun run;
    std::size_t cssBytes = 0;
    std::unique_ptr<Progress> progress;
    LoweredInput lowered;
    {
        std::string bytes = readInput(options.file);
        // Taken before the lowering, so the sizes and rates in the summary refer to the file as
        // the user has it.
        cssBytes = bytes.size();
        if (options.lower.enabled) {
            lowered = lowerInput(bytes, options.lower, displayName(options.file));
            bytes = std::move(lowered.css);
        }
        // Lowered text is UTF-8 whatever the file was, so --encoding has no say once lowering is
        // on.
        const InputEncoding encoding = options.lower.enabled ? InputEncoding::Utf8 : parseInputEncoding(options.encoding);
        const FilterText text = prepareFilterText(bytes, encoding, displayName(options.file));
        // Has to come before the bytes are released two lines below, since it searches them for
        // comments.
        const ImportFacts facts = importFacts(bytes, text, options.explain);
        if (!options.explain) noteUnheldCharacters(text, options.file, options.quiet);
        // The swap gives the memory back at once; clear() would keep the capacity.
        if (!options.explain) std::string().swap(bytes); // the filter's text is a copy
        progress = std::make_unique<Progress>(wantProgress(cssBytes, options.quiet));
        progress->step("Orvo_Import on " + megabytes(cssBytes) + " of CSS");
        // The repeat count applies only to the summary; the other forms run the filter once.
        run = runImport(text, options.summary ? options.repeat : 1);
        if (options.explain) {
            progress->step("explaining what was dropped");
            std::string report = explainText(options.file, text, run);
            if (options.lower.enabled) report = loweringReport(options.file, lowered) + report;
            // Destroying the object clears the progress line, so it can't mix with the report on a
            // terminal.
            progress.reset();
            writeOutput(options.output, report);
            // Thrown after the report is written, so a failed import still shows what was dropped
            // and ends with the filter's status.
            if (run.code != 0) throwImportError(run.code, options.file, facts);
            return ExitOk;
        }
        if (run.code != 0) throwImportError(run.code, options.file, facts);
    } // the text is gone before the records are written out

    const LockedBlock list(run.block);
    if (options.raw) {
        OrvoStyleListHeader h;
        std::memcpy(&h, list.data(), sizeof h);
        // The smaller of the two sizes is written, so a usedSize larger than the block cannot make
        // the write run past its end.
        const std::size_t used = std::min<std::size_t>(h.usedSize, list.size());
        writeOutput(options.output, std::string_view(reinterpret_cast<const char *>(list.data()), used));
    } else if (options.json) {
        writeJson(options.output, list, *progress);
    } else {
        progress->step("describing the records");
        const std::vector<StyleEntry> styles = readStyleList(list.data(), list.size());
        std::string text = options.summary ? formatSummary(options.file, cssBytes, styles, run) : describeStyles(styles);
        if (options.summary && options.lower.enabled) {
            char timing[96];
            std::snprintf(timing, sizeof timing, "; lowering %.3f ms (%.1f MB/s)", lowered.seconds * 1e3,
                          lowered.seconds > 0 ? cssBytes / lowered.seconds / 1e6 : 0.0);
            // The summary ends with a newline; inserting one place before the end keeps the
            // lowering time on the same line.
            text.insert(text.size() - 1, timing);
        }
        progress.reset();
        writeOutput(options.output, text);
    }
    return ExitOk;
}

int runExportCommand(const ExportOptions &options) {
    const std::string bytes = readInput(options.file);
    const std::string name = displayName(options.file);
    std::vector<std::uint8_t> block;
    switch (detectExportInput(bytes, options.from, name, options.file)) {
    case ExportInput::Json: block = buildHostBlock(stylesFromJson(bytes, name)); break;
    // The braces give styles a scope of its own, which C++ requires when a later case label would
    // jump past its initialisation.
    case ExportInput::List: {
        auto styles = readStyleList(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size(),
                                    name + ": not a usable style list");
        block = buildHostBlock(styles);
        break;
    }
    // The bytes go to the filter as they are, with no check of their structure here.
    case ExportInput::Block: block.assign(bytes.begin(), bytes.end()); break;
    }
    // Saved before the export runs, so the block is there to look at even when the filter refuses
    // it.
    saveBlock(options.saveBlock, block);
    std::string css;
    {
        Progress progress(wantProgress(bytes.size(), options.quiet));
        css = exportOrThrow(block, options.file, options.outputEncoding, progress);
    } // the progress line is cleared before the CSS is printed
    writeOutput(options.output, css);
    return ExitOk;
}

RoundTripInput roundTripInput(std::string bytes, const std::string &encoding, const LowerChoice &lower,
                              const std::string &name) {
    // Only the CSS is kept from the lowering. From here on the input's bytes are the lowered text,
    // so sizes and the facts for error messages refer to that.
    if (lower.enabled) bytes = lowerInput(bytes, lower, name).css;
    const InputEncoding chosen = lower.enabled ? InputEncoding::Utf8 : parseInputEncoding(encoding);
    FilterText text = prepareFilterText(bytes, chosen, name);
    // The text was built from bytes before they are moved, so the order of these two statements
    // matters.
    return {std::move(bytes), std::move(text)};
}

// Import and export in one call, with no printing, so it can serve more than one command. The
// progress line lives until the return and is gone before the caller writes the CSS.
std::string roundTripCss(const RoundTripInput &input, const std::string &file, const std::string &outputEncoding,
                         const std::string &saveBlockPath, bool quiet) {
    Progress progress(wantProgress(input.bytes.size(), quiet));
    progress.step("Orvo_Import on " + megabytes(input.bytes.size()) + " of CSS");
    ImportRun run = runImport(input.text);
    std::vector<StyleEntry> styles = importOrThrow(input.bytes, input.text, file, run);
    // The records go through the same builder that export uses for JSON and list files.
    const std::vector<std::uint8_t> block = buildHostBlock(styles);
    saveBlock(saveBlockPath, block);
    return exportOrThrow(block, file, outputEncoding, progress);
}

int runRoundtripCommand(const RoundtripOptions &options) {
    const RoundTripInput input =
        roundTripInput(readInput(options.file), options.encoding, options.lower, displayName(options.file));
    noteUnheldCharacters(input.text, options.file, options.quiet);
    // The CSS is complete before writeOutput is called, so a filter failure throws before the
    // output is touched.
    writeOutput(options.output,
                roundTripCss(input, options.file, options.outputEncoding, options.saveBlock, options.quiet));
    return ExitOk;
}

int runInfoCommand() {
    const OrvoFilterInfo info = filterInfo();
    std::string out = "GetFilterInfo reports:\n";
    out += "  infoSize " + std::to_string(info.infoSize) + " (bytes written)\n";
    out += "  lowestVersion " + std::to_string(info.lowestVersion) + " (oldest host format version accepted)\n";
    out += "  highestVersion " + std::to_string(info.highestVersion) + " (newest host format version accepted)\n";
    out += "  infoCode " + std::to_string(info.infoCode) + "\n";
    out += "  formatCode " + std::to_string(info.formatCode) + "\n";
    // The empty name stands for standard output.
    writeOutput("", out);
    return ExitOk;
}

} // namespace orvotool
