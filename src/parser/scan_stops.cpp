#include "parser/scan_stops.h"

namespace orvo::stop_search {

namespace {

constexpr std::size_t none = static_cast<std::size_t>(-1);

// Where the stop that the byte at i makes starts: i for a stop byte, "/*"
// and "<!", two before i for the ">" of "-->" (never before from); none for
// a byte that stops nothing.
template <class S> std::size_t judge(std::string_view text, std::size_t from, std::size_t i) {
    const char c = text[i];
    if (S::isStop(c))
        return i;
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    if ((c == '/' && next == '*') || (c == '<' && next == '!'))
        return i;
    if (c == '>' && i >= from + 2 && text[i - 1] == '-' && text[i - 2] == '-')
        return i - 2;
    return none;
}

} // namespace

// A text of many candidates needs no stack per candidate: they are judged
// in a loop, not by a search that calls itself again.
template <bool Block, bool Controls> std::size_t judgeOnFrom(std::string_view text, std::size_t from, std::size_t at) {
    using S = Stops<Block, Controls>;
    for (;;) {
        if (const std::size_t start = judge<S>(text, from, at); start != none)
            return start;
        at = nextFound<Block, Controls>(text, at + 1);
        if (at == text.size() || S::isStop(text[at]))
            return at;
    }
}

template std::size_t judgeOnFrom<false, false>(std::string_view, std::size_t, std::size_t);
template std::size_t judgeOnFrom<true, false>(std::string_view, std::size_t, std::size_t);
template std::size_t judgeOnFrom<false, true>(std::string_view, std::size_t, std::size_t);
template std::size_t judgeOnFrom<true, true>(std::string_view, std::size_t, std::size_t);

} // namespace orvo::stop_search
