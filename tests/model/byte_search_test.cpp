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

// Searches for a class and for one byte, from every start in texts of every
// length around the block size, with the byte that ends them anywhere.
TEST(ByteSearch, SearchesAgreeWithTheirReferences)
{
    using byte_search::ByteRange;
    constexpr ByteRange letters{'a', 'z'}, minus{'-', '-'}, high{0x80, 0xFF}, controls{0, 31};
    for (std::size_t length = 0; length <= 48; ++length) {
        for (std::size_t place = 0; place <= length; ++place) {
            for (const char odd : {';', '\0', '\x80', '\x1F', 'A', '-'}) {
                std::string text(length, 'a');
                for (std::size_t i = 0; i < length; ++i)
                    text[i] = static_cast<char>('a' + i % 26);
                if (place < length)
                    text[place] = odd;
                SCOPED_TRACE(std::to_string(length) + " " + std::to_string(place) + " " + std::to_string(+odd));
                for (std::size_t from = 0; from <= length; ++from) {
                    EXPECT_EQ((byte_search::scalar::firstWhere<false, letters, minus>(text, from)),
                              (byte_search::firstWhere<false, letters, minus>(text, from)));
                    EXPECT_EQ((byte_search::scalar::firstWhere<true, high, controls>(text, from)),
                              (byte_search::firstWhere<true, high, controls>(text, from)));
                    EXPECT_EQ(byte_search::scalar::firstOf(text, from, ';'), byte_search::firstOf(text, from, ';'));
                }
            }
        }
    }
}

} // namespace
} // namespace orvo
