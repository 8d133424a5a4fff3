// Allocation failure sweeps: for an import and an export of realistic
// inputs, every global allocation, reallocation, lock and heap allocation is
// made to fail in turn (only the k-th, and every one from the k-th on), for
// every k until the call no longer reaches the k-th operation. Each failed
// call must return the documented code, leave no block, lock or heap block
// behind and write nothing through styleDataOut or textOut; the first call
// that sees no failure must succeed with the output of an undisturbed call.
// Natively the sweep runs under ASan as well, heap failures included, so
// the sanitizer checks the unwinding after every failed allocation.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/emulation_probe.h"
#include "support/filter_calls.h"
#include "support/host_blocks.h"
#include "support/sample_css.h"

using namespace orvo::rel;

namespace {

struct SweepCase {
    FaultSite site;
    FaultMode mode;
};

std::string caseName(const SweepCase &c) {
    return std::string(siteName(c.site)) + (c.mode == FaultMode::Once ? "Once" : "FromThenOn");
}

const SweepCase allCases[] = {
    {FaultSite::GlobalAlloc, FaultMode::Once},   {FaultSite::GlobalAlloc, FaultMode::FromThenOn},
    {FaultSite::GlobalReAlloc, FaultMode::Once}, {FaultSite::GlobalReAlloc, FaultMode::FromThenOn},
    {FaultSite::GlobalLock, FaultMode::Once},    {FaultSite::GlobalLock, FaultMode::FromThenOn},
    {FaultSite::Heap, FaultMode::Once},          {FaultSite::Heap, FaultMode::FromThenOn},
};

constexpr std::size_t sweepLimit = 1000000; // far above any call's operation count

// ORVO_SWEEP_STRIDE=n tries only every n-th heap allocation point, for slow
// instrumented builds such as the coverage build; the default is every one.
std::size_t sweepStride() {
    const char *s = std::getenv("ORVO_SWEEP_STRIDE");
    long n = s ? std::atol(s) : 1;
    return n > 1 ? static_cast<std::size_t>(n) : 1;
}

class AllocationSweep : public testing::TestWithParam<SweepCase> {
protected:
    void SetUp() override {
#ifdef _WIN32
        GTEST_SKIP() << "fault injection exists only in the native build";
#endif
        // The sweep compiles the emulation's operator new into itself (see
        // CMakeLists.txt), so heap faults work in every native build, under
        // ASan too: a heap case that could not run is a failure, not a skip.
        ASSERT_TRUE(faultInjectionAvailable(GetParam().site)) << "no fault injection at " << siteName(GetParam().site);
    }
};

// The code a failure at this site must give: heap exhaustion is 9; a global
// block that cannot be made, grown or locked is 3, except the lock of the
// host's own block in an export (the first lock of the call), which is 1.
int expectedCode(FaultSite site, bool isExport, std::size_t k) {
    if (site == FaultSite::Heap) return 9;
    if (isExport && site == FaultSite::GlobalLock && k == 1) return 1;
    return 3;
}

void importSweep(const SweepCase &c, const std::vector<std::uint8_t> &text, const char *what, std::size_t minBlock) {
    ImportResult clean = importText(text.data());
    ASSERT_EQ(clean.code, 0);
    ASSERT_EQ(clean.leftOver, "");
    ASSERT_GT(clean.block.size(), minBlock) << "the records should need several staging batches";

    std::size_t k = 1, tried = 0, points = 0;
    for (; k <= sweepLimit; k += c.site == FaultSite::Heap ? sweepStride() : 1, ++tried) {
        FaultPlan plan{c.site, k, c.mode};
        ImportResult r = importText(text.data(), &plan);
        points = r.operations;
        ASSERT_EQ(r.leftOver, "") << "k=" << k;
        if (!r.faultFired) {
            ASSERT_EQ(r.code, 0) << "k=" << k << ": no failure injected";
            ASSERT_EQ(r.block, clean.block) << "k=" << k;
            break;
        }
        ASSERT_EQ(r.code, expectedCode(c.site, false, k)) << "k=" << k;
        ASSERT_FALSE(r.handleWritten) << "k=" << k << ": styleDataOut written by a failed call";
    }
    ASSERT_LE(k, sweepLimit);
    std::printf("import (%s) %s: %zu allocation points, %zu failed calls checked\n", what, caseName(c).c_str(), points,
                tried);
}

TEST_P(AllocationSweep, Import) { importSweep(GetParam(), terminated(realisticCss(400)), "8-bit", 2 * 64000); }

// UTF-16 in the swapped byte order: the copy and the conversion come first.
TEST_P(AllocationSweep, ImportUtf16) {
    std::u16string wide;
    for (char ch : realisticCss(250)) wide.push_back(static_cast<unsigned char>(ch));
    wide += u"\u00e9l\u00e8ve { color: \u20ac }";
    importSweep(GetParam(), utf16Text(wide, true), "UTF-16", 64000);
}

void exportSweep(const SweepCase &c, bool fileOutput) {
    std::vector<std::uint8_t> block = buildBlock(largeBlockSpec(6)).bytes;
    GlobalBlock in = GlobalBlock::fromBytes(block.data(), block.size());
    ExportResult clean = fileOutput ? exportFile(in.get()) : exportMemory(in.get());
    ASSERT_EQ(clean.code, 0);
    ASSERT_EQ(clean.leftOver, "");
    ASSERT_GT(clean.text.size(), 3u * 6000) << "the text should need several flushes";

    std::size_t k = 1, tried = 0, points = 0;
    for (; k <= sweepLimit; k += c.site == FaultSite::Heap ? sweepStride() : 1, ++tried) {
        FaultPlan plan{c.site, k, c.mode};
        ExportResult r = fileOutput ? exportFile(in.get(), &plan) : exportMemory(in.get(), &plan);
        points = r.operations;
        ASSERT_EQ(r.leftOver, "") << "k=" << k;
        ASSERT_EQ(in.bytes(), block) << "k=" << k << ": the host's block was written";
        if (!r.faultFired) {
            ASSERT_EQ(r.code, 0) << "k=" << k << ": no failure injected";
            ASSERT_EQ(r.text, clean.text) << "k=" << k;
            break;
        }
        ASSERT_EQ(r.code, expectedCode(c.site, true, k)) << "k=" << k;
        ASSERT_FALSE(r.handleWritten) << "k=" << k << ": textOut written by a failed call";
        // File output keeps what was flushed before the failure: a prefix of
        // the text; or, when the call failed before it cut the file, the
        // scratch file's old content.
        if (fileOutput && r.text != "stale") {
            ASSERT_EQ(clean.text.compare(0, r.text.size(), r.text), 0) << "k=" << k;
        }
    }
    ASSERT_LE(k, sweepLimit);
    std::printf("export to %s %s: %zu allocation points, %zu failed calls checked\n", fileOutput ? "file" : "memory",
                caseName(c).c_str(), points, tried);
}

TEST_P(AllocationSweep, ExportToMemory) { exportSweep(GetParam(), false); }
TEST_P(AllocationSweep, ExportToFile) { exportSweep(GetParam(), true); }

INSTANTIATE_TEST_SUITE_P(Sites, AllocationSweep, testing::ValuesIn(allCases),
                         [](const testing::TestParamInfo<SweepCase> &info) { return caseName(info.param); });

} // namespace
