// The vector searches give the answers of their plain references, on every
// length around the block sizes and with the byte that stops them anywhere.
#include "model/byte_search.h"

#include <gtest/gtest.h>

#include <cstdint>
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

// Every stop byte and a plain one in each place of texts around the sizes of
// the looks, from every start: each text read up to its end (and held in a
// block of its own size), and with readable bytes behind it that are all
// stops, which must never be found.
TEST(ByteSearch, SelectorStopsAgreeWithTheirReference)
{
    const std::string stops = std::string(",>+()[]\"'\\ \x7f\x01\t\n\x1f!*") + '\0';
    for (const char c : stops)
        EXPECT_TRUE(byte_search::isSelectorStop(c)) << +c;
    // The neighbours of the ranges among them.
    for (const char c : std::string("az.#&-=?ZA^_~{}:\x80\xe9\xff"))
        EXPECT_FALSE(byte_search::isSelectorStop(c)) << +c;
    for (std::size_t length = 0; length <= 80; ++length) {
        for (std::size_t place = 0; place <= length; ++place) {
            for (const char stop : stops + "a") {
                std::string text(length, 'a');
                for (std::size_t i = 0; i < length; ++i)
                    text[i] = static_cast<char>('a' + i % 26);
                if (place < length)
                    text[place] = stop;
                // A second stop, so that one look finds two.
                if (length > 3 && place != length / 3)
                    text[length / 3] = ' ';
                const std::vector<char> alone(text.begin(), text.end());
                const std::string source = text + std::string(16, ',');
                for (std::size_t from = 0; from <= length; ++from) {
                    std::uint64_t expected = 0;
                    for (std::size_t i = from; i < length && i < from + 64; ++i)
                        if (text[i] == ' ' || (i == place && stop != 'a'))
                            expected |= std::uint64_t{1} << (i - from);
                    const auto where = [&] {
                        return std::to_string(length) + " " + std::to_string(place) + " " + std::to_string(+stop) +
                               " from " + std::to_string(from);
                    };
                    ASSERT_EQ(expected, byte_search::scalar::selectorStops(alone.data(), from, length, length))
                        << where();
                    ASSERT_EQ(expected, byte_search::selectorStops(alone.data(), from, length, length)) << where();
                    ASSERT_EQ(expected, byte_search::selectorStops(source.data(), from, length, source.size()))
                        << where() << " read past the end";
                }
            }
        }
    }
}

} // namespace
} // namespace orvo
