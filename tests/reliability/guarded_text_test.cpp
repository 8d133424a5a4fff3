// Import text that ends exactly where readable memory ends: the bytes are
// placed at the end of a page followed by an inaccessible page (natively;
// Windows has no such test here). Text without its terminator must give 1
// without touching the guard page; text whose terminator is the last
// readable byte or unit must import; every cut of a style sheet is tried,
// in 8-bit text and in both UTF-16 byte orders, odd lengths included. And
// out-parameters in read-only memory.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#ifndef _WIN32
#  include <sys/mman.h>
#  include <unistd.h>
#endif

#include <orvocss/filter.h>

#include "support/emulation_probe.h"
#include "support/filter_calls.h"
#include "support/host_blocks.h"
#include "support/sample_css.h"

using namespace orvo::rel;

namespace {

#ifndef _WIN32
// Readable pages followed by one that is not; place() copies bytes so that
// they end at the guard.
class GuardedPages {
public:
    explicit GuardedPages(std::size_t bytes) {
        page_ = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        readable_ = (bytes + page_ - 1) / page_ * page_ + page_;
        size_ = readable_ + page_;
        base_ = static_cast<unsigned char *>(mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        if (base_ == MAP_FAILED) throw std::runtime_error("mmap failed");
        mprotect(base_ + readable_, page_, PROT_NONE);
    }
    ~GuardedPages() { munmap(base_, size_); }
    GuardedPages(const GuardedPages &) = delete;
    GuardedPages &operator=(const GuardedPages &) = delete;

    const void *place(const std::vector<std::uint8_t> &bytes) {
        std::memset(base_, 'x', readable_);
        unsigned char *at = base_ + readable_ - bytes.size();
        std::memcpy(at, bytes.data(), bytes.size());
        return at;
    }

private:
    std::size_t page_, readable_, size_;
    unsigned char *base_;
};

std::vector<std::uint8_t> wideBytes(const std::string &text, bool swapped) {
    std::vector<std::uint8_t> out = {static_cast<std::uint8_t>(swapped ? 0xFE : 0xFF), static_cast<std::uint8_t>(swapped ? 0xFF : 0xFE)};
    for (char c : text) {
        out.push_back(swapped ? 0 : static_cast<std::uint8_t>(c));
        out.push_back(swapped ? static_cast<std::uint8_t>(c) : 0);
    }
    return out;
}
#endif

class GuardedText : public testing::Test {
protected:
    void SetUp() override {
#ifdef _WIN32
        GTEST_SKIP() << "guard pages are set natively only";
#endif
    }
};

TEST_F(GuardedText, EightBitText) {
#ifndef _WIN32
    const std::string css = realisticCss(3);
    GuardedPages pages(css.size() + 1);
    std::size_t tried = 0;
    for (std::size_t n = 1; n <= css.size(); n += 1 + n / 64, ++tried) {
        std::vector<std::uint8_t> cut(css.begin(), css.begin() + static_cast<std::ptrdiff_t>(n));
        ImportResult open = importText(pages.place(cut));
        ASSERT_EQ(open.code, 1) << "no terminator after " << n << " bytes";
        ASSERT_FALSE(open.handleWritten);
        ASSERT_EQ(open.leftOver, "");
        cut.push_back(0);
        ImportResult closed = importText(pages.place(cut));
        ASSERT_TRUE(closed.code == 0 || closed.code == 9) << n << " bytes: code " << closed.code;
        ASSERT_EQ(closed.leftOver, "");
    }
    std::printf("8-bit cuts tried: %zu\n", tried);
#endif
}

TEST_F(GuardedText, Utf16TextInBothOrders) {
#ifndef _WIN32
    const std::string css = realisticCss(1);
    GuardedPages pages(2 * css.size() + 8);
    std::size_t tried = 0;
    for (bool swapped : {false, true}) {
        const std::vector<std::uint8_t> wide = wideBytes(css, swapped);
        for (std::size_t n = 2; n <= wide.size(); n += 1 + n / 64, ++tried) {
            // Cut anywhere, odd lengths included: with no zero unit the text
            // cannot be read up to a terminator.
            std::vector<std::uint8_t> cut(wide.begin(), wide.begin() + static_cast<std::ptrdiff_t>(n));
            if (n % 2) cut.back() = 'a'; // no accidental zero half-unit at the end
            ImportResult open = importText(pages.place(cut));
            ASSERT_EQ(open.code, 1) << (swapped ? "swapped" : "little-endian") << ", no terminator after " << n << " bytes";
            ASSERT_FALSE(open.handleWritten);
            ASSERT_EQ(open.leftOver, "");
            if (n % 2 == 0) {
                cut.push_back(0);
                cut.push_back(0);
                ImportResult closed = importText(pages.place(cut));
                ASSERT_TRUE(closed.code == 0 || closed.code == 9) << n << " bytes: code " << closed.code;
                ASSERT_EQ(closed.leftOver, "");
            }
        }
    }
    // An odd length whose last byte is zero: the terminator cannot be a whole
    // unit before the guard.
    std::vector<std::uint8_t> odd = wideBytes("h1 { color: red }", false);
    odd.push_back(0);
    EXPECT_EQ(importText(pages.place(odd)).code, 1);
    std::printf("UTF-16 cuts tried: %zu\n", tried);
#endif
}

// Out-parameters in read-only memory: the import refuses with 9, the export
// with 5 (memory output has nowhere to go), an unwritable byte count is left
// alone; nothing is written into the read-only page and nothing is left.
TEST_F(GuardedText, ReadOnlyOutParameters) {
#ifndef _WIN32
    const long page = sysconf(_SC_PAGESIZE);
    void *ro = mmap(nullptr, static_cast<std::size_t>(page), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(ro, MAP_FAILED);
    std::memset(ro, 0x5A, static_cast<std::size_t>(page));
    mprotect(ro, static_cast<std::size_t>(page), PROT_READ);
    auto *slot = static_cast<HGLOBAL *>(ro);
    auto untouched = [&] {
        for (long i = 0; i < page; ++i)
            if (static_cast<unsigned char *>(ro)[i] != 0x5A) return false;
        return true;
    };

    std::vector<std::uint8_t> css = terminated("h1 { color: red }");
    EmulationSnapshot before = emulationSnapshot();
    EXPECT_EQ(Orvo_Import(0, 0, css.data(), slot, 0, 0), 9);
    EXPECT_EQ(emulationSnapshot().excessOver(before), "");

    std::vector<std::uint8_t> block = buildBlock(realisticBlockSpec()).bytes;
    GlobalBlock in = GlobalBlock::fromBytes(block.data(), block.size());
    std::uint32_t count = 0;
    before = emulationSnapshot();
    EXPECT_EQ(Orvo_Export(in.get(), ORVO_MEMORY_OUTPUT, slot, nullptr, &count), 5);
    EXPECT_EQ(emulationSnapshot().excessOver(before), "");

    HGLOBAL text = nullptr;
    EXPECT_EQ(Orvo_Export(in.get(), ORVO_MEMORY_OUTPUT, &text, nullptr, static_cast<std::uint32_t *>(ro)), 0);
    EXPECT_NE(text, nullptr);
    GlobalBlock owned(text);
    EXPECT_TRUE(untouched());
    munmap(ro, static_cast<std::size_t>(page));
#endif
}

} // namespace
