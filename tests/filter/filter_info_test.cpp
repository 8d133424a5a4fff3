// GetFilterInfo through the library's exports.
#include <gtest/gtest.h>

#include <orvocss/filter.h>

#include "support/guarded_memory.h"

#include <cstring>
#include <vector>

namespace {

struct InfoCase {
    std::uint32_t infoSize;
    std::uint32_t expectedSize; // what infoSize reads afterwards
    std::size_t bytesWritten;   // prefix of the record that changes
};

class FilterInfoPrefix : public testing::TestWithParam<InfoCase> {};

// A short record receives a prefix of the 56-byte answer, cut even inside a
// field; nothing past it is touched.
TEST_P(FilterInfoPrefix, WritesExactlyThePrefix) {
    const InfoCase c = GetParam();
    unsigned char expected[56] = {};
    std::uint32_t values[4] = {c.expectedSize, 900, 1510, 1};
    std::memcpy(expected, values, sizeof values);
    expected[22] = 47;

    std::vector<unsigned char> record(128, 0xEE);
    std::memcpy(record.data(), &c.infoSize, 4);
    GetFilterInfo(reinterpret_cast<OrvoFilterInfo *>(record.data()));

    for (std::size_t i = 0; i < record.size(); ++i) {
        unsigned char want = i < c.bytesWritten ? expected[i] : (i < 4 ? reinterpret_cast<const unsigned char *>(&c.infoSize)[i] : 0xEE);
        ASSERT_EQ(record[i], want) << "byte " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, FilterInfoPrefix,
                         testing::Values(InfoCase{0, 0, 0}, InfoCase{3, 3, 0}, InfoCase{4, 4, 4},
                                         InfoCase{10, 10, 10}, InfoCase{23, 23, 23}, InfoCase{56, 56, 56},
                                         InfoCase{100, 56, 56}, InfoCase{0xFFFFFFFFu, 56, 56}));

TEST(FilterInfo, NullIsIgnored) { GetFilterInfo(nullptr); }

// A record that claims more room than it has is left alone entirely.
TEST(FilterInfo, ARecordThatIsNotWritableForItsSizeIsNotWritten) {
    ORVO_SKIP_WITHOUT_PROBES();
    orvo::test::GuardedPage page;
    unsigned char *record = page.tail(20);
    const std::uint32_t claimed = 56;
    std::memcpy(record, &claimed, 4);
    std::memset(record + 4, 0xEE, 16);
    GetFilterInfo(reinterpret_cast<OrvoFilterInfo *>(record));
    std::uint32_t size;
    std::memcpy(&size, record, 4);
    EXPECT_EQ(size, 56u);
    for (int i = 4; i < 20; ++i)
        EXPECT_EQ(record[i], 0xEE) << i;
    GetFilterInfo(reinterpret_cast<OrvoFilterInfo *>(page.tail(3))); // infoSize itself unreadable
}

} // namespace
