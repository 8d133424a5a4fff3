// The scanner's search for stops looks at thirty-two and sixteen bytes at a
// time and judges what it finds one by one: every byte value and every
// comment or marker candidate, alone or many in a row, in every place of
// texts long enough for all of its loops, must stop it exactly where a
// byte-by-byte search would.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "parser/scan_stops.h"
#include "parser/text_classes.h"

namespace orvo::test {
namespace {

constexpr ScanStops allStops[] = {ScanStops::SelectorText, ScanStops::BlockText, ScanStops::SelectorTextControls,
                                  ScanStops::BlockTextControls};

bool isStopByte(char c, ScanStops stops) {
    const bool block = stops == ScanStops::BlockText || stops == ScanStops::BlockTextControls;
    const bool controls = stops == ScanStops::SelectorTextControls || stops == ScanStops::BlockTextControls;
    if (controls && isControlByte(c))
        return true;
    return c == '}' || (!block && (c == '{' || c == ';' || c == '@'));
}

// The first position from `from` on with a stop byte, "/*", "<!" or "-->".
std::size_t firstStop(std::string_view text, std::size_t from, ScanStops stops) {
    for (std::size_t i = from; i < text.size(); ++i) {
        const std::string_view rest = text.substr(i);
        if (isStopByte(text[i], stops) || rest.starts_with("/*") || rest.starts_with("<!") ||
            rest.starts_with("-->"))
            return i;
    }
    return text.size();
}

void expectSameStop(const std::string &text, std::size_t from) {
    for (const ScanStops stops : allStops)
        EXPECT_EQ(firstStop(text, from, stops), findScanStop(text, from, stops))
            << "stops " << static_cast<int>(stops) << ", from " << from << ", text \"" << text << '"';
}

TEST(ScanStops, EveryByteStopsTheSearchWhereABytewiseSearchWould) {
    for (int byte = 0; byte < 256; ++byte) {
        for (std::size_t length = 1; length <= 70; ++length) {
            for (std::size_t at = 0; at < length; ++at) {
                std::string text(length, 'a');
                text[at] = static_cast<char>(byte);
                expectSameStop(text, 0);
                expectSameStop(text, at);
                if (HasFailure())
                    return;
            }
        }
    }
}

TEST(ScanStops, CommentsAndMarkersStopItAtTheirFirstByteAcrossEveryBoundary) {
    // Also the halves alone, and candidates whose first bytes lie before `from`.
    for (const std::string_view candidate : {"/*", "<!", "-->", "/", "*", "<", "->", "--", ">"}) {
        for (std::size_t length = candidate.size(); length <= 70; ++length) {
            for (std::size_t at = 0; at + candidate.size() <= length; ++at) {
                std::string text(length, 'a');
                text.replace(at, candidate.size(), candidate);
                for (const std::size_t from : {std::size_t{0}, at, at + 1, at + 2})
                    if (from <= length)
                        expectSameStop(text, from);
                if (HasFailure())
                    return;
            }
        }
    }
}

TEST(ScanStops, RunsOfCandidatesThatStopNothingArePassedOneAfterAnother) {
    // Candidates in a row, in every place before a stop, a comment or a marker.
    for (const std::string_view pattern : {"/", "<", ">", "->", "/<>", "-<"}) {
        for (const std::string_view end : {"{", "}", ";", "@", "/*", "<!", "-->", "\x01"}) {
            for (std::size_t length = 1; length <= 70; ++length) {
                std::string text;
                while (text.size() < length)
                    text += pattern;
                text.resize(length);
                for (std::size_t at = 0; at <= length; ++at) {
                    std::string withEnd = text;
                    withEnd.insert(at, end);
                    expectSameStop(withEnd, 0);
                    expectSameStop(withEnd, at / 2);
                }
                if (HasFailure())
                    return;
            }
        }
    }
    // However many there are: the search keeps no state per candidate.
    expectSameStop(std::string(1'000'000, '>') + "}", 0);
    expectSameStop(std::string(1'000'000, '/') + "{", 0);
}

} // namespace
} // namespace orvo::test
