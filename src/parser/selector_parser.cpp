#include "parser/selector_parser.h"

#include <algorithm>

#include "parser/text_classes.h"

namespace orvo {

namespace {

constexpr bool isCombinator(char c) { return c == '>' || c == '+'; }

// The piece without its control bytes: a view of it where they stand only at
// its ends (or nowhere), else the other bytes copied to out.
std::string_view withoutControlBytes(std::string_view piece, char *out) {
    while (!piece.empty() && isControlByte(piece.front()))
        piece.remove_prefix(1);
    while (!piece.empty() && isControlByte(piece.back()))
        piece.remove_suffix(1);
    if (std::none_of(piece.begin(), piece.end(), isControlByte))
        return piece;
    const char *const end = std::remove_copy_if(piece.begin(), piece.end(), out, isControlByte);
    return {out, static_cast<std::size_t>(end - out)};
}

} // namespace

std::optional<SelectorList> parseSelectorGroup(std::string_view selectorText) {
    std::string buffer;
    return parseSelectorGroup(selectorText, buffer);
}

std::optional<SelectorList> parseSelectorGroup(std::string_view selectorText, std::string &buffer,
                                               std::pmr::memory_resource *arena) {
    if (selectorText.empty())
        return std::nullopt;

    SelectorList selectors(arena ? arena : std::pmr::get_default_resource());
    // One selector per comma and one more at most: the list is sized once.
    selectors.reserve(static_cast<std::size_t>(std::count(selectorText.begin(), selectorText.end(), ',')) + 1);
    // A piece never grows when it is tidied; the buffer keeps its largest size.
    if (buffer.size() < selectorText.size())
        buffer.resize(selectorText.size());
    char *const out = buffer.data();

    std::size_t start = 0;
    while (start <= selectorText.size()) {
        std::size_t comma = selectorText.find(',', start);
        if (comma == std::string_view::npos)
            comma = selectorText.size();
        const std::string_view piece = withoutControlBytes(selectorText.substr(start, comma - start), out);
        if (!piece.empty())
            selectors.push_back(makeSelector(normaliseSelector(piece, out), arena));
        start = comma + 1; // always past the comma (or the end): the loop advances
    }
    return selectors;
}

std::string_view normaliseSelector(std::string_view piece, char *out) {
    if (piece.size() < 2)
        return piece;
    std::size_t first = 0;
    std::size_t last = piece.size();
    while (first < last && isBlankByte(piece[first]))
        ++first;
    while (last > first && isBlankByte(piece[last - 1]))
        --last;

    // Trimmed, the piece neither starts nor ends with a blank: each blank
    // inside has a byte on either side. Most pieces have no blank that
    // follows a blank or stands next to a combinator, and are done.
    const auto needsTidying = [&] {
        for (std::size_t i = first + 1; i + 1 < last; ++i)
            if (isBlankByte(piece[i]) &&
                (isBlankByte(piece[i + 1]) || isCombinator(piece[i + 1]) || isCombinator(piece[i - 1])))
                return true;
        return false;
    };
    if (!needsTidying())
        return piece.substr(first, last - first);

    // One pass writing to out, which never overtakes the reading: a blank is
    // kept only when it starts a run and does not follow a combinator; a
    // combinator takes back the blank written just before it. This is the
    // same as collapsing the runs first and then removing one blank on each
    // side of every ">" and "+".
    std::size_t length = 0;
    for (std::size_t i = first; i < last; ++i) {
        const char c = piece[i];
        if (isBlankByte(c)) {
            if (length > 0 && (isBlankByte(out[length - 1]) || isCombinator(out[length - 1])))
                continue;
        } else if (isCombinator(c)) {
            if (length > 0 && isBlankByte(out[length - 1]))
                --length;
        }
        out[length++] = c;
    }
    return {out, length};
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
