// Orvo_Export on fuzzed StyleDataBlocks: raw bytes, or a structure-aware
// build that reaches the reduction and the declaration mapping; memory or
// file output (see support/fuzz_inputs.h). The block is a global block of
// exactly its size, so any read past its end is an ASan report; the text
// must stay within a small multiple of the block (exportTextBound).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_check.h"
#include "support/filter_calls.h"
#include "support/fuzz_inputs.h"

using namespace orvo::rel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size == 0) return 0;
    ExportInput input = exportInputFromFuzz(data, size);
    GlobalBlock in = GlobalBlock::fromBytes(input.block.data(), input.block.size());
    ExportResult r = input.fileOutput ? exportFile(in.get()) : exportMemory(in.get());
    FUZZ_CHECK(r.code == 0 || r.code == 1 || r.code == 10 || r.code == 11, "code %d", r.code);
    FUZZ_CHECK(r.handleWritten == (r.code == 0 && !input.fileOutput), "textOut written with code %d", r.code);
    if (r.code == 0) {
        FUZZ_CHECK(r.byteCount == r.text.size(), "byte count %u for %zu bytes", r.byteCount, r.text.size());
        FUZZ_CHECK(r.text.size() <= exportTextBound(input.block.size()), "%zu bytes of text from a block of %zu",
                   r.text.size(), input.block.size());
        if (!input.fileOutput) FUZZ_CHECK(r.blockSize == r.text.size() + 1, "text block of %zu bytes for %zu", r.blockSize, r.text.size());
    } else {
        FUZZ_CHECK(r.byteCount == 0xFFFFFFFFu, "byte count reported with code %d", r.code);
        // Writing starts only once every style is mapped: a failed call has
        // at most cut the file (whose scratch content is "stale").
        if (input.fileOutput)
            FUZZ_CHECK(r.text.empty() || r.text == "stale", "text written by a call that failed with %d", r.code);
    }
    FUZZ_CHECK(in.bytes() == input.block, "the host's block was written");
    FUZZ_CHECK(r.leftOver.empty(), "%s", r.leftOver.c_str());
    return 0;
}
