// File output that fails: a short write (the emulation writes half of what
// was asked) at every flush in turn, and a device that fills up at every
// byte count around each flush boundary. Each gives 5, hands nothing out,
// leaves nothing behind, and the file keeps exactly the flushes before the
// failing one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#ifndef _WIN32
#  include <csignal>
#  include <sys/resource.h>
#endif

#include "support/emulation_probe.h"
#include "support/filter_calls.h"
#include "support/host_blocks.h"
#include "support/sample_css.h"

using namespace orvo::rel;

namespace {

std::vector<std::uint8_t> largeBlock() { return buildBlock(largeBlockSpec(6)).bytes; }

TEST(WriteFailures, ShortWriteAtEveryFlush) {
#ifdef _WIN32
    GTEST_SKIP() << "write faults exist only in the native build";
#endif
    std::vector<std::uint8_t> bytes = largeBlock();
    GlobalBlock block = GlobalBlock::fromBytes(bytes.data(), bytes.size());
    ExportResult clean = exportFile(block.get());
    ASSERT_EQ(clean.code, 0);
    ASSERT_GT(clean.text.size(), 3u * 6000);

    std::size_t flushes = 0, kept = 0;
    for (std::size_t k = 1;; ++k) {
        FaultPlan plan{FaultSite::FileWrite, k, FaultMode::Once};
        ExportResult r = exportFile(block.get(), &plan);
        if (!r.faultFired) {
            EXPECT_EQ(r.code, 0);
            EXPECT_EQ(r.text, clean.text);
            break;
        }
        ++flushes;
        ASSERT_EQ(r.code, 5) << "write " << k;
        ASSERT_EQ(r.leftOver, "") << "write " << k;
        ASSERT_FALSE(r.handleWritten);
        // Everything before this write, then the half that was written.
        ASSERT_GE(r.text.size(), kept) << "write " << k;
        ASSERT_EQ(clean.text.compare(0, r.text.size(), r.text), 0) << "write " << k;
        ASSERT_EQ(r.byteCount, 0xFFFFFFFFu) << "a byte count was reported for a failed call";
        kept = r.text.size();
    }
    EXPECT_GE(flushes, 3u);
    std::printf("short writes tried: %zu\n", flushes);
}

#ifndef _WIN32
// Where the flushes of a successful export end (to a byte: a short write
// keeps half of its flush, rounded down).
std::vector<std::size_t> flushEnds(HGLOBAL block, std::size_t textSize) {
    std::vector<std::size_t> ends;
    std::size_t previous = 0;
    for (std::size_t k = 1;; ++k) {
        FaultPlan plan{FaultSite::FileWrite, k, FaultMode::Once};
        ExportResult r = exportFile(block, &plan);
        if (!r.faultFired) break;
        previous += 2 * (r.text.size() - previous);
        ends.push_back(previous);
    }
    if (ends.empty() || ends.back() != textSize) ends.push_back(textSize);
    return ends;
}

// A file that may not grow beyond a limit (as on a full device): the write
// that crosses it is cut at the limit and the next one fails outright.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};
#endif

TEST(WriteFailures, DeviceFullAroundEveryFlush) {
#ifdef _WIN32
    GTEST_SKIP() << "a file size limit is set natively only";
#else
    std::vector<std::uint8_t> bytes = largeBlock();
    GlobalBlock block = GlobalBlock::fromBytes(bytes.data(), bytes.size());
    ExportResult clean = exportFile(block.get());
    ASSERT_EQ(clean.code, 0);
    std::vector<std::size_t> ends = flushEnds(block.get(), clean.text.size());
    ASSERT_GE(ends.size(), 3u);

    std::size_t tried = 0;
    std::size_t previousEnd = 0;
    for (std::size_t end : ends) {
        for (std::size_t limit : {previousEnd, previousEnd + 1, end - 1}) {
            if (limit >= clean.text.size()) continue;
            ExportResult r;
            {
                FileSizeLimit full(limit);
                r = exportFile(block.get());
            }
            ++tried;
            ASSERT_EQ(r.code, 5) << "limit " << limit;
            ASSERT_EQ(r.leftOver, "") << "limit " << limit;
            ASSERT_FALSE(r.handleWritten);
            ASSERT_EQ(r.text, clean.text.substr(0, limit)) << "limit " << limit;
        }
        previousEnd = end;
    }
    // A limit at the text's length lets the export succeed.
    ExportResult exact;
    {
        FileSizeLimit full(clean.text.size());
        exact = exportFile(block.get());
    }
    EXPECT_EQ(exact.code, 0);
    EXPECT_EQ(exact.text, clean.text);
    std::printf("device limits tried: %zu\n", tried);
#endif
}

} // namespace
