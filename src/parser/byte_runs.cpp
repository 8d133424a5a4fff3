#include "parser/byte_runs.h"

namespace orvo {

namespace {

// The ranges of byte_runs.h hold exactly the bytes of the classes.
template <class Test> constexpr bool sameForEveryByte(Test test) {
    for (int c = 0; c < 256; ++c)
        if (!test(static_cast<char>(c)))
            return false;
    return true;
}
using namespace byte_runs;
using byte_search::scalar::inRanges;
static_assert(sameForEveryByte([](char c) { return keptInName(c) == inRanges<lower, upper, digits, minus, star>(c); }));
static_assert(sameForEveryByte([](char c) {
    return (keptInValue(c) || c == ' ') ==
           inRanges<lower, upper, commaToNine, apostropheToParen, space, quoteHash, percent>(c);
}));
static_assert(sameForEveryByte([](char c) {
    return (keptInFaceValue(c) || c == ' ') ==
           inRanges<lower, upper, commaToNine, apostropheToParen, space, quoteHash, percent, above127>(c);
}));
static_assert(sameForEveryByte([](char c) { return isBlankByte(c) == inRanges<space, tabToReturn>(c); }));

} // namespace

std::size_t blankRunEnd(std::string_view text, std::size_t from) {
    return byte_search::firstWhere<false, space, tabToReturn>(text, from);
}

} // namespace orvo
