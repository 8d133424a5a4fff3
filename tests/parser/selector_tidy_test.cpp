// Tidying a selector piece moves runs of plain bytes found sixteen at a time:
// blanks and combinators in every place of pieces long enough for several
// such looks must come out as the byte-by-byte rules say, whether the tidied
// text goes to a buffer of its own or over the piece itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parser/selector_parser.h"

namespace orvo::test {
namespace {

// Plain bytes only (no blank, no combinator), a control byte and a byte
// above 127 among them: tidying keeps them all.
std::string plainBytes(std::size_t length, std::size_t shift) {
    static const std::string cycle = "ab.c#\x01\xe9-_:1";
    std::string text;
    for (std::size_t i = 0; i < length; ++i)
        text.push_back(cycle[(i + shift) % cycle.size()]);
    return text;
}

TEST(SelectorTidying, BlanksAndCombinatorsInEveryPlace) {
    struct Case {
        const char *inside;
        const char *tidied;
    };
    const Case cases[] = {
        {"  ", " "},   {" \t \n", " "}, {" > ", ">"}, {"  +", "+"},    {"+  ", "+"},
        {" >  + ", ">+"}, {"\t>", ">"},  {" ", " "},   {"> >", ">>"},
        // A blank that was kept, then plain bytes: the next blank stays too.
        {"  x ", " x "}, {" x > y ", " x>y "}, {"x  y z", "x y z"},
    };
    for (const Case &c : cases) {
        for (std::size_t length = 2; length <= 40; ++length) {
            for (std::size_t at = 1; at < length; ++at) {
                const std::string before = plainBytes(at, length);
                const std::string after = plainBytes(length - at, at);
                const std::string piece = "  " + before + c.inside + after + " ";
                const std::string expected = before + c.tidied + after;
                SCOPED_TRACE(std::string("\"") + c.inside + "\" at " + std::to_string(at) + " of " +
                             std::to_string(length));
                std::vector<char> out(piece.size());
                EXPECT_EQ(expected, normaliseSelector(piece, out.data()));
                std::string inPlace = piece;
                EXPECT_EQ(expected, normaliseSelector(inPlace, inPlace.data()));
            }
        }
    }
}

// The same through a selector group, where control bytes go first and the
// blanks left are spaces.
TEST(SelectorTidying, GroupPiecesInEveryPlace) {
    for (std::size_t length = 2; length <= 40; ++length) {
        for (std::size_t at = 1; at < length; ++at) {
            SCOPED_TRACE(std::to_string(at) + " of " + std::to_string(length));
            const std::string before(at, 'p');
            const std::string after(length - at, 'q');
            const auto selectors = parseSelectorGroup(before + "  >\x01  " + after + "," + before + "   " + after);
            ASSERT_TRUE(selectors.has_value());
            ASSERT_EQ(2u, selectors->size());
            EXPECT_EQ(before + ">" + after, (*selectors)[0]->text());
            EXPECT_EQ(before + " " + after, (*selectors)[1]->text());
        }
    }
}

} // namespace
} // namespace orvo::test
