// Lowering for the lookups that ignore case works eight bytes at a time:
// every byte value in every position of a word and of the tail must come
// out as the byte-by-byte rule has it ("A" to "Z" lowered, nothing else).
#include <gtest/gtest.h>

#include <string>

#include "model/ascii_case.h"
#include "model/keywords.h"

namespace orvo::test {
namespace {

char lowerOne(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

TEST(AsciiCase, EveryByteInEveryPlace) {
    for (std::size_t length = 1; length <= 19; ++length) {
        for (std::size_t at = 0; at < length; ++at) {
            for (int byte = 0; byte < 256; ++byte) {
                // Neighbours that are letters, so that a carry or a spill
                // from one byte into the next would show.
                std::string text(length, 'Q');
                text[at] = static_cast<char>(byte);
                std::string expected = text;
                for (char &c : expected)
                    c = lowerOne(c);
                std::string out(length, '\0');
                lowerAsciiInto(text, out.data());
                ASSERT_EQ(expected, out) << "length " << length << ", byte " << byte << " at " << at;
                lowerAsciiInto(text, text.data()); // in place
                ASSERT_EQ(expected, text);
            }
        }
    }
}

// The keyword lookup that ignores case has an index of its own: for every
// keyword, in any case, and for near misses it must answer as the exact
// lookup does on the lowered text.
TEST(AsciiCase, KeywordsInAnyCase) {
    const auto lowered = [](std::string text) {
        lowerAsciiInto(text, text.data());
        return text;
    };
    for (int n = 1; n <= valueCount; ++n) {
        const std::string name = valueNameOf(static_cast<ValueId>(n));
        std::string upper = name;
        for (char &c : upper)
            c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
        std::string mixed = name;
        mixed[0] = upper[0];
        for (const std::string &text : {name, upper, mixed, name + "x", name.substr(1), name + std::string(1, '\0'),
                                        name.substr(0, name.size() - 1) + "\xc1"}) {
            SCOPED_TRACE(text);
            EXPECT_EQ(valueIdOf(lowered(text)), valueIdOfAnyCase(text));
        }
        EXPECT_EQ(static_cast<ValueId>(n), valueIdOfAnyCase(upper));
    }
    for (const char *text : {"", "a", "ab", "NONEx", "decimal-leading-zeroo", "-KONQ-AROUND-FLOATS", "\xc1UTO"})
        EXPECT_EQ(valueIdOf(lowered(text)), valueIdOfAnyCase(text)) << text;
}

} // namespace
} // namespace orvo::test
