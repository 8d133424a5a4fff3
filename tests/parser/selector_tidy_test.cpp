// The selector cutter keeps runs of plain bytes found sixteen at a time, as
// a view of the text until a byte between two kept ones is dropped: blanks,
// combinators and control bytes in every place of pieces long enough for
// several such looks must come out as the plain rules say
// (selector_reference.h), whether or not the text may be read past its end.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "parser/selector_parser.h"
#include "parser/text_classes.h"
#include "selector_reference.h"

namespace orvo::test {
namespace {

// Plain bytes only (no blank, no combinator), a control byte (which the
// cutter drops) and a byte above 127 among them.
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
    SelectorScratch scratch;
    for (const Case &c : cases) {
        for (std::size_t length = 2; length <= 40; ++length) {
            for (std::size_t at = 1; at < length; ++at) {
                const std::string before = plainBytes(at, length);
                const std::string after = plainBytes(length - at, at);
                const std::string piece = "  " + before + c.inside + after + " ";
                // Control bytes go first: what is left of before and after
                // must hold the blanks inside.
                const auto withoutControls = [](const std::string &text) {
                    std::string kept;
                    for (const char b : text)
                        if (!isControlByte(b))
                            kept.push_back(b);
                    return kept;
                };
                if (withoutControls(before).empty() || withoutControls(after).empty())
                    continue;
                const std::string expected = withoutControls(before + c.tidied + after);
                SCOPED_TRACE(std::string("\"") + c.inside + "\" at " + std::to_string(at) + " of " +
                             std::to_string(length));
                const std::string source = piece + "> ,";
                for (const std::size_t readable : {piece.size(), source.size()}) {
                    ASSERT_TRUE(
                        cutSelectorGroup(std::string_view(source).substr(0, piece.size()), readable, scratch, nullptr));
                    ASSERT_EQ(1u, scratch.pending.size());
                    EXPECT_EQ(expected, scratch.pending[0]->text());
                }
            }
        }
    }
}

// The same through a selector group, where control bytes go first and the
// blanks left are spaces; the text read up to its end only, and with more
// of the source behind it (a short group's pieces are then tidied sixteen
// bytes at a time).
TEST(SelectorTidying, GroupPiecesInEveryPlace) {
    SelectorScratch scratch;
    for (std::size_t length = 2; length <= 40; ++length) {
        for (std::size_t at = 1; at < length; ++at) {
            SCOPED_TRACE(std::to_string(at) + " of " + std::to_string(length));
            const std::string before(at, 'p');
            const std::string after(length - at, 'q');
            const std::string group = before + "  >\x01  " + after + "," + before + "   " + after + "," + before +
                                      " > " + after + "  ";
            const std::string source = group + std::string(40, ' ');
            for (const std::size_t readable : {group.size(), source.size()}) {
                ASSERT_TRUE(
                    cutSelectorGroup(std::string_view(source).substr(0, group.size()), readable, scratch, nullptr));
                ASSERT_EQ(3u, scratch.pending.size());
                EXPECT_EQ(before + ">" + after, scratch.pending[0]->text());
                EXPECT_EQ(before + " " + after, scratch.pending[1]->text());
                EXPECT_EQ(before + ">" + after, scratch.pending[2]->text());
            }
        }
    }
}

// A group that is one plain piece, or one followed by the single space
// before its "{" (most groups), is viewed where it lies: the piece is the
// text without that space (a lone space stays a selector of its own),
// whatever its length and wherever its "." or "#", and whatever follows in
// the source.
TEST(SelectorTidying, PlainGroupsWithOrWithoutTheirLastSpace) {
    const std::string past = " ,>\x01 .";
    SelectorScratch scratch;
    for (std::size_t length = 0; length <= 66; ++length) {
        for (const char *space : {"", " "}) {
            const std::string name = plainBytes(length, length);
            std::string piece;
            for (const char c : name)
                if (!isControlByte(c))
                    piece.push_back(c);
            const std::string group = piece + space;
            if (group.empty())
                continue;
            const std::string expected = group == " " ? group : piece;
            const SelectorKind kind = expected.find('.') != std::string::npos   ? SelectorKind::Dot
                                      : expected.find('#') != std::string::npos ? SelectorKind::Hash
                                                                                : SelectorKind::Simple;
            SCOPED_TRACE("\"" + group + "\"");
            const std::string source = group + past;
            for (const std::size_t readable : {group.size(), source.size()}) {
                ASSERT_TRUE(
                    cutSelectorGroup(std::string_view(source).substr(0, group.size()), readable, scratch, nullptr));
                ASSERT_EQ(1u, scratch.pending.size());
                EXPECT_EQ(expected, scratch.pending[0]->text());
                EXPECT_EQ(kind, scratch.pending[0]->kind());
            }
        }
    }
}

// Groups of every mix of bytes, short and long, must give the selectors of
// the plain rules: control bytes dropped, cut at the commas outside
// parentheses, brackets and quotes (and not escaped), each piece tidied and
// made on its own, whatever the bytes past the end.
TEST(SelectorTidying, GroupsAsPieceByPiece) {
    static const std::string plainBytes = {'a', 'b', '.', '.', '#', '*', ' ', ' ', ' ', '>', '+', ',', '\n', '\t', '\x01', '\x7f', '\xe9'};
    static const std::string nestingBytes = plainBytes + "(([])]\"'\\,,";
    std::uint32_t seed = 12345;
    const auto nextRandom = [&] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 16;
    };
    const std::string past = "q .>+#,\n\x01  ,. ";
    SelectorScratch scratch;
    for (std::size_t size = 1; size <= 200; ++size) {
        for (int round = 0; round < 30; ++round) {
            std::string group;
            while (group.size() < size) {
                // Now and then a long piece.
                if (nextRandom() % 64 == 0)
                    group += std::string(60 + nextRandom() % 20, 'p');
                const std::string &alphabet = round % 2 != 0 ? nestingBytes : plainBytes;
                group.push_back(alphabet[nextRandom() % alphabet.size()]);
            }
            SCOPED_TRACE("\"" + group + "\"");
            const std::vector<ReferenceSelector> expected = referenceSelectors(group);
            const std::string source = group + past;
            for (const std::size_t readable : {group.size(), source.size()}) {
                ASSERT_TRUE(
                    cutSelectorGroup(std::string_view(source).substr(0, group.size()), readable, scratch, nullptr));
                ASSERT_EQ(expected.size(), scratch.pending.size());
                for (std::size_t i = 0; i < expected.size(); ++i) {
                    EXPECT_EQ(expected[i].text, scratch.pending[i]->text());
                    EXPECT_EQ(expected[i].kind, scratch.pending[i]->kind());
                }
            }
        }
    }
}

} // namespace
} // namespace orvo::test
