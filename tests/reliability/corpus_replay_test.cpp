// Every file of the committed fuzz corpus (crash reproducers included), run
// through the exported functions the way its fuzz target runs it. Only the
// basics are checked here: a documented code, a well-formed result (an
// export's text within its bound), the host's block untouched, and natively
// nothing left behind.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "corpus_data.h"
#include "lowering.h"
#include "support/filter_calls.h"
#include "support/fuzz_inputs.h"
#include "support/style_list_check.h"

using namespace orvo::rel;

namespace {

// Replays each corpus entry by its target name: import and roundtrip entries as whole texts,
// export entries as blocks, colour and length entries as the value of several CSS properties. The
// two replay functions make the call and check its code, its result and what it left behind. Their
// checks are non-fatal and carry the entry's name, so one bad entry does not hide those after it.
void replayImport(const std::vector<std::uint8_t> &text, const std::string &what) {
    ImportResult r = importText(text.data());
    EXPECT_TRUE(r.code == 0 || r.code == 1 || r.code == 3 || r.code == 9) << what << ": code " << r.code;
    EXPECT_EQ(r.handleWritten, r.code == 0) << what;
    if (r.code == 0) {
        EXPECT_EQ(checkStyleList(r.block.data(), r.block.size()), "") << what;
    }
    EXPECT_EQ(r.leftOver, "") << what;
}

void replayExport(const ExportInput &input, const std::string &what) {
    GlobalBlock in = GlobalBlock::fromBytes(input.block.data(), input.block.size());
    ExportResult r = input.fileOutput ? exportFile(in.get()) : exportMemory(in.get());
    EXPECT_TRUE(r.code == 0 || r.code == 1 || r.code == 10 || r.code == 11) << what << ": code " << r.code;
    EXPECT_EQ(r.handleWritten, r.code == 0 && !input.fileOutput) << what;
    if (r.code == 0) {
        EXPECT_EQ(r.byteCount, r.text.size()) << what;
        EXPECT_LE(r.text.size(), exportTextBound(input.block.size())) << what;
    }
    EXPECT_EQ(in.bytes(), input.block) << what << ": the host's block was written";
    EXPECT_EQ(r.leftOver, "") << what;
}

TEST(CorpusReplay, EveryFileThroughTheEntryPoints) {
    std::size_t files = 0;
    for (const CorpusEntry *e = corpusEntries; e->target; ++e, ++files) {
        std::string target = e->target, what = target + "/" + e->name;
        // The explain target parses the text with and without an observer;
        // through the entry points it is an import of the text.
        if (target == "import" || target == "roundtrip" || target == "explain") {
            replayImport(target == "import" ? importInputFromFuzz(e->bytes, e->size) : terminated(std::string(
                             reinterpret_cast<const char *>(e->bytes), strnlen(reinterpret_cast<const char *>(e->bytes), e->size))),
                         what);
        } else if (target == "selector") {
            // A selector group, through the entry points the selectors of a rule.
            const std::string group(reinterpret_cast<const char *>(e->bytes),
                                    strnlen(reinterpret_cast<const char *>(e->bytes), e->size));
            replayImport(terminated(group + "{color:red}"), what);
        } else if (target == "export") {
            replayExport(exportInputFromFuzz(e->bytes, e->size), what);
        } else if (target == "colour") {
            replayImport(valueAsCss("color", e->bytes, e->size), what);
            replayImport(valueAsCss("background-color", e->bytes, e->size), what);
        } else if (target == "length") {
            replayImport(valueAsCss("margin-left", e->bytes, e->size), what);
            replayImport(valueAsCss("font-size", e->bytes, e->size), what);
            replayImport(valueAsCss("line-height", e->bytes, e->size), what);
        } else if (target == "lower") {
            // Lowered, then imported; lowering again changes nothing.
            const std::string_view css(reinterpret_cast<const char *>(e->bytes), e->size);
            const auto once = orvocss::lower::lowerStyleSheet(css, {});
            EXPECT_EQ(orvocss::lower::lowerStyleSheet(once.css, {}).css, once.css) << what;
            replayImport(terminated(once.css), what);
        } else {
            ADD_FAILURE() << "corpus file of no known target: " << what;
        }
    }
    EXPECT_GT(files, 0u) << "the corpus is empty";
    std::printf("corpus files replayed: %zu\n", files);
}

} // namespace
