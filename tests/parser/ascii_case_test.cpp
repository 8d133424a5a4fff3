// Lowering for the lookups that ignore case works eight bytes at a time:
// every byte value in every position of a word and of the tail must come
// out as the byte-by-byte rule has it ("A" to "Z" lowered, nothing else).
#include <gtest/gtest.h>

#include <string>

#include "model/ascii_case.h"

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

} // namespace
} // namespace orvo::test
