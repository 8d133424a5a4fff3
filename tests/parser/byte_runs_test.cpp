// The run searches that cut names and values look at sixteen bytes at a
// time, and at the last sixteen bytes of a text for what is left: every byte
// value, in every place of a run long enough for several such looks and of
// the bytes after them, must end the run exactly where the byte-by-byte
// definitions say.
#include <gtest/gtest.h>

#include <string>

#include "parser/byte_runs.h"

namespace orvo::test {
namespace {

TEST(ByteRuns, EveryByteEndsARunWhereTheDefinitionsSay) {
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        const bool inName = keptInName(c);
        const bool inValue = keptInValue(c) || c == ' ';
        const bool inFaceValue = keptInFaceValue(c) || c == ' ';
        const bool blank = isBlankByte(c);
        for (std::size_t length = 1; length <= 40; ++length) {
            for (std::size_t at = 0; at < length; ++at) {
                std::string text(length, 'a');
                text[at] = c;
                // From just past the byte too: the search may look at bytes
                // before its start again, which must not end the run.
                for (const std::size_t from : {std::size_t{0}, at, at + 1}) {
                    SCOPED_TRACE("byte " + std::to_string(byte) + " at " + std::to_string(at) + " of " +
                                 std::to_string(length) + ", from " + std::to_string(from));
                    const bool before = from > at;
                    EXPECT_EQ(inName || before ? length : at, nameRunEnd(text, from));
                    EXPECT_EQ(inValue || before ? length : at, valueRunEnd(text, from));
                    EXPECT_EQ(inFaceValue || before ? length : at, faceValueRunEnd(text, from));
                    std::string blanks(length, '\n');
                    blanks[at] = c;
                    EXPECT_EQ(blank || before ? length : at, blankRunEnd(blanks, from));
                }
            }
        }
    }
    EXPECT_EQ(0u, nameRunEnd("", 0));
    EXPECT_EQ(3u, valueRunEnd("abc", 3));
    EXPECT_EQ(3u, blankRunEnd(" \t\r", 0));
}

// The search for the ";" that ends a pair: found at every place, before or
// after the sixteen-byte looks, never before the start, and the first of two.
TEST(ByteRuns, TheNextByteIsTheFirstFromTheStart) {
    for (std::size_t length = 1; length <= 40; ++length) {
        for (std::size_t at = 0; at < length; ++at) {
            std::string text(length, 'a');
            text[at] = ';';
            for (const std::size_t from : {std::size_t{0}, at, at + 1}) {
                SCOPED_TRACE("at " + std::to_string(at) + " of " + std::to_string(length) + ", from " +
                             std::to_string(from));
                EXPECT_EQ(from > at ? length : at, nextSemicolon(text, from));
            }
            if (at + 1 < length) {
                text[length - 1] = ';';
                EXPECT_EQ(at, nextSemicolon(text, 0));
            }
        }
        EXPECT_EQ(length, nextSemicolon(std::string(length, 'a'), 0));
    }
    EXPECT_EQ(0u, nextSemicolon("", 0));
}

TEST(ByteRuns, TheClassesOfTheCharacterFilter) {
    for (const char c : std::string("azAZ09-*"))
        EXPECT_TRUE(keptInName(c)) << c;
    for (const char c : std::string(" _:;.!#\t\x80"))
        EXPECT_FALSE(keptInName(c)) << c;
    for (const char c : std::string("azAZ09#.-(),\"'%/"))
        EXPECT_TRUE(keptInValue(c) && keptInFaceValue(c)) << c;
    for (const char c : std::string("!+*_:@{}$&;<=>?[]^`|~\x7f\t "))
        EXPECT_FALSE(keptInValue(c) || keptInFaceValue(c)) << c;
    // Bytes above 127 only in face names.
    for (const char c : std::string("\x80\xa0\xe9\xff"))
        EXPECT_TRUE(!keptInValue(c) && keptInFaceValue(c)) << c;
}

} // namespace
} // namespace orvo::test
