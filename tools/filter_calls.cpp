/*
 * Runs the filter's exported functions and takes ownership of the global memory they hand back, so
 * that callers see only a GlobalBlock, plain bytes or an error code.
 */
#include "filter_calls.h"

#include <algorithm>
#include <chrono>

#include "global_memory.h"
#include "tool_error.h"

namespace orvotool {

ImportRun runImport(const FilterText &text, int repeat) {
    ImportRun run;
    for (int i = 0; i < std::max(repeat, 1); ++i) {
        HGLOBAL out = nullptr;
        const auto start = std::chrono::steady_clock::now();
        const int code = Orvo_Import(0, 0, text.bytes.data(), &out, 0, 0);
        const auto stop = std::chrono::steady_clock::now();
        // On an error code out is neither owned nor freed; the caller gets the code, an empty
        // block and the times of the calls before it.
        GlobalBlock block(code == 0 ? out : nullptr);
        if (code != 0) {
            run.code = code;
            return run;
        }
        run.seconds.push_back(std::chrono::duration<double>(stop - start).count());
        // Earlier blocks are freed at the end of their pass, after stop was taken, so freeing does
        // not count in the times.
        if (i + 1 == std::max(repeat, 1)) run.block = std::move(block);
    }
    return run;
}

ExportRun runExport(const std::vector<std::uint8_t> &styleDataBlock) {
    ExportRun run;
    GlobalBlock input = GlobalBlock::copyOf(styleDataBlock);
    HGLOBAL text = nullptr;
    std::uint32_t count = 0;
    run.code = Orvo_Export(input.get(), ORVO_MEMORY_OUTPUT, &text, nullptr, &count);
    if (run.code != 0) return run;
    GlobalBlock owned(text);
    auto bytes = owned.bytes(count);
    // bytes() cuts its result to the block's size, so a shorter result means that count was too
    // large.
    if (bytes.size() < count) throw ToolError("the filter reported more text than its block holds");
    run.css.assign(bytes.begin(), bytes.end());
    return run;
}

OrvoFilterInfo filterInfo() {
    OrvoFilterInfo info{};
    info.infoSize = sizeof info;
    GetFilterInfo(&info);
    return info;
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    // For 1, 2, 3 and 10 this gives (2 + 3) / 2 = 2.5.
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace orvotool
