#include "parser/selector_parser.h"

#include <algorithm>

#include "parser/text_classes.h"

namespace orvo {

std::optional<SelectorList> parseSelectorGroup(std::string_view selectorText) {
    std::string piece;
    return parseSelectorGroup(selectorText, piece);
}

std::optional<SelectorList> parseSelectorGroup(std::string_view selectorText, std::string &piece,
                                               std::pmr::memory_resource *arena) {
    if (selectorText.empty())
        return std::nullopt;

    SelectorList selectors(arena ? arena : std::pmr::get_default_resource());
    // One selector per comma and one more at most: the list is sized once.
    selectors.reserve(static_cast<std::size_t>(std::count(selectorText.begin(), selectorText.end(), ',')) + 1);
    piece.reserve(selectorText.size());

    std::size_t start = 0;
    while (start <= selectorText.size()) {
        std::size_t comma = selectorText.find(',', start);
        if (comma == std::string_view::npos)
            comma = selectorText.size();
        piece.clear();
        for (std::size_t i = start; i < comma;) { // runs without control bytes go in at once
            std::size_t end = i;
            while (end < comma && !isControlByte(selectorText[end]))
                ++end;
            piece.append(selectorText.data() + i, end - i);
            i = end + 1; // past the control byte (or the end)
        }
        if (!piece.empty()) {
            normaliseSelector(piece);
            selectors.push_back(makeSelector(piece, arena));
        }
        start = comma + 1; // always past the comma (or the end): the loop advances
    }
    return selectors;
}

void normaliseSelector(std::string &piece) {
    // Without a blank there is nothing to trim, shrink or take from around a combinator.
    if (piece.size() < 2 || std::none_of(piece.begin(), piece.end(), [](char c) { return isBlankByte(c); }))
        return;

    std::size_t first = 0;
    std::size_t last = piece.size();
    while (first < last && isBlankByte(piece[first]))
        ++first;
    while (last > first && isBlankByte(piece[last - 1]))
        --last;

    // One pass writing over the piece: a blank is kept only when it starts a
    // run and does not follow a combinator; a combinator takes back the blank
    // written just before it. This is the same as collapsing the runs first
    // and then removing one blank on each side of every ">" and "+".
    std::size_t out = 0;
    for (std::size_t i = first; i < last; ++i) {
        const char c = piece[i];
        if (isBlankByte(c)) {
            if (out > 0 && (isBlankByte(piece[out - 1]) || piece[out - 1] == '>' || piece[out - 1] == '+'))
                continue;
        } else if (c == '>' || c == '+') {
            if (out > 0 && isBlankByte(piece[out - 1]))
                --out;
        }
        piece[out++] = c;
    }
    piece.resize(out);
}

Owned<Selector> makeSelector(std::string_view piece, std::pmr::memory_resource *arena) {
    const ModelFactory &factory = ModelFactory::instance();
    if (piece == "*")
        return factory.makeWildcardSelector(arena);
    if (const std::size_t dot = piece.find('.'); dot != std::string_view::npos)
        return factory.makeDotSelector(piece.substr(0, dot), piece.substr(dot + 1), arena);
    if (const std::size_t hash = piece.find('#'); hash != std::string_view::npos)
        return factory.makeHashSelector(piece.substr(0, hash), piece.substr(hash + 1), arena);
    return factory.makeSimpleSelector(piece, arena);
}

} // namespace orvo
