// Widening names: ASCII text is widened directly, anything else goes to the
// system conversion; the answer is the system's either way.
#include "import/ansi_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "filter/platform/platform.h"

namespace orvo {
namespace {

TEST(AnsiText, AnswersAsTheSystemConversion)
{
    // Every length around the 16-byte blocks, with a byte beyond ASCII or a
    // zero byte at every place, or neither.
    for (std::size_t length = 0; length <= 40; ++length) {
        for (std::size_t place = 0; place <= length; ++place) {
            for (const char odd : {'\xE9', '\x80', '\0', 'z'}) {
                std::string text(length, 'a');
                for (std::size_t i = 0; i < length; ++i)
                    text[i] = static_cast<char>('a' + i % 26);
                if (place < length)
                    text[place] = odd;
                SCOPED_TRACE(std::to_string(length) + " " + std::to_string(place) + " " + std::to_string(+odd));
                const int capacity = static_cast<int>(2 * length + 2);
                std::vector<char16_t> expected(capacity + 1, u'#'), got(capacity + 1, u'#');
                const int expectedUnits = platform::ansiToWide(text.c_str(), -1, expected.data(), capacity);
                bool asciiOnly = true;
                const int units = ansiToWideTerminated(text.c_str(), length, got.data(), capacity, asciiOnly);
                ASSERT_EQ(expectedUnits, units);
                EXPECT_EQ(std::vector<char16_t>(expected.begin(), expected.begin() + units),
                          std::vector<char16_t>(got.begin(), got.begin() + units));
                EXPECT_EQ(u'#', got[static_cast<std::size_t>(capacity)]); // nothing written past the room given
                EXPECT_EQ(place == length || odd == 'z', asciiOnly);
            }
        }
    }
}

TEST(AnsiText, TooLittleRoomFailsAsTheSystemConversion)
{
    char16_t out[4];
    bool asciiOnly = true;
    EXPECT_EQ(platform::ansiToWide("abcd", -1, out, 4), ansiToWideTerminated("abcd", 4, out, 4, asciiOnly));
    EXPECT_FALSE(asciiOnly);
    EXPECT_EQ(2, ansiToWideTerminated("a", 1, out, 2, asciiOnly));
    EXPECT_TRUE(asciiOnly);
}

TEST(AnsiText, AsciiTextIsToldAndWidenedAsTheConversionWidensIt)
{
    // Every length around the 16-byte blocks, with a byte beyond ASCII or a
    // zero byte at every place, or neither.
    for (std::size_t length = 0; length <= 40; ++length) {
        for (std::size_t place = 0; place <= length; ++place) {
            for (const char odd : {'\xE9', '\x80', '\x7F', '\0'}) {
                std::string text(length, 'a');
                for (std::size_t i = 0; i < length; ++i)
                    text[i] = static_cast<char>('!' + i % 90);
                if (place < length)
                    text[place] = odd;
                SCOPED_TRACE(std::to_string(length) + " " + std::to_string(place) + " " + std::to_string(+odd));
                const int capacity = static_cast<int>(2 * length + 2);
                std::vector<char16_t> expected(capacity);
                bool asciiOnly = false;
                const int units = ansiToWideTerminated(text.c_str(), length, expected.data(), capacity, asciiOnly);
                std::vector<std::uint8_t> checked(2 * length + 3, 0xAB);
                ASSERT_EQ(asciiOnly, widenIfAsciiText(text, checked.data()));
                EXPECT_EQ(0xAB, checked.back()); // nothing written past the name, even when it stops
                if (!asciiOnly)
                    continue;
                ASSERT_EQ(static_cast<std::size_t>(units), length + 1);
                EXPECT_EQ(0, std::memcmp(checked.data(), expected.data(), 2 * length + 2));
            }
        }
    }
}

} // namespace
} // namespace orvo
