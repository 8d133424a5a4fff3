// The vector searches give the answers of their plain references, on every
// length around the block sizes and with the byte that stops them anywhere.
#include "model/byte_search.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace orvo {
namespace {

TEST(ByteSearch, WidenAsciiPrefixAgreesWithItsReference)
{
    for (std::size_t length = 0; length <= 48; ++length) {
        for (std::size_t place = 0; place <= length; ++place) {
            for (const char odd : {'\0', '\x80', '\xFF', '\x7F', '\x01'}) {
                std::string text(length, 'a');
                for (std::size_t i = 0; i < length; ++i)
                    text[i] = static_cast<char>('!' + i % 90);
                if (place < length)
                    text[place] = odd;
                SCOPED_TRACE(std::to_string(length) + " " + std::to_string(place) + " " + std::to_string(+odd));
                std::vector<unsigned char> expected(2 * length + 1, 0xAB), got(2 * length + 1, 0xAB);
                const std::size_t expectedCount = byte_search::scalar::widenAsciiPrefix(text.data(), length, expected.data());
                const std::size_t count = byte_search::widenAsciiPrefix(text.data(), length, got.data());
                ASSERT_EQ(expectedCount, count);
                EXPECT_EQ(expectedCount, place < length && (odd == '\0' || odd & 0x80) ? place : length);
                EXPECT_EQ(0, std::memcmp(expected.data(), got.data(), 2 * count));
                EXPECT_EQ(0xAB, got.back()); // nothing past 2 * length bytes
            }
        }
    }
}

} // namespace
} // namespace orvo
