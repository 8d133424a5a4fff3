#include "parser/selector_parser.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "model/model_factory.h"
#include "parser/text_classes.h"

namespace orvo {

namespace {

// Where the selectors are made. The cutting below is written once for
// either kind of arena: a style sheet's own (the parser's, taken without a
// virtual call) or any memory resource, null for the heap.
std::pmr::memory_resource *madeIn(std::pmr::memory_resource *arena) { return arena; }
ModelArena &madeIn(ModelArena *arena) { return *arena; }

template <class Arena> Owned<Selector> selectorOf(std::string_view piece, Arena *arena) {
    const ModelFactory &factory = ModelFactory::instance();
    if (piece == "*")
        return factory.makeWildcardSelector(madeIn(arena));
    // One pass up to the first "." finds the first "#" before it too. Pieces
    // are short: a plain loop costs less than a library search.
    std::size_t hash = std::string_view::npos;
    for (std::size_t i = 0; i < piece.size(); ++i) {
        if (piece[i] == '.')
            return factory.makeDotSelector(piece, i, madeIn(arena));
        if (piece[i] == '#' && hash == std::string_view::npos)
            hash = i;
    }
    if (hash != std::string_view::npos)
        return factory.makeHashSelector(piece, hash, madeIn(arena));
    return factory.makeSimpleSelector(piece, madeIn(arena));
}

constexpr bool isCombinator(char c) { return c == '>' || c == '+'; }

// The position of the first comma from i on that stands at the top level of
// the text: outside parentheses, brackets and quotes ("a:not(.x,.y)" is one
// selector), and not escaped; or text.size(). An unclosed parenthesis,
// bracket or quote runs to the end of the text.
std::size_t topLevelCommaFrom(std::string_view text, std::size_t i) {
    std::size_t depth = 0; // open parentheses and brackets
    char quote = 0;        // the quote of the string the byte is in, or 0
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\') {
            ++i; // the escaped byte is part of the name, whatever it is
        } else if (quote != 0) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '(' || c == '[') {
            ++depth;
        } else if ((c == ')' || c == ']') && depth > 0) {
            --depth;
        } else if (c == ',' && depth == 0) {
            return i;
        }
    }
    return text.size();
}

// The bytes of the piece without the blanks at either end, as [first, last).
struct Trimmed {
    std::size_t first;
    std::size_t last;
};
Trimmed trimBlanks(std::string_view piece) {
    std::size_t first = 0;
    std::size_t last = piece.size();
    while (first < last && isBlankByte(piece[first]))
        ++first;
    while (last > first && isBlankByte(piece[last - 1]))
        --last;
    return {first, last};
}

// The trimmed bytes with each run of blanks cut to its first blank and the
// blank on either side of ">" and "+" removed, in one pass writing to out,
// which never overtakes the reading: a blank is kept only when it starts a
// run and does not follow a combinator; a combinator takes back the blank
// written just before it. This is the same as collapsing the runs first and
// then removing one blank on each side of every ">" and "+". A piece that
// needs none of this comes out as it went in.
enum TidyRole : unsigned char { Plain, ABlank, ACombinator };
constexpr auto tidyRoles = [] {
    std::array<TidyRole, 256> table{};
    for (int c = 0; c < 256; ++c) {
        if (isBlankByte(static_cast<char>(c)))
            table[c] = ABlank;
        else if (isCombinator(static_cast<char>(c)))
            table[c] = ACombinator;
    }
    return table;
}();

std::string_view tidyBlanks(std::string_view piece, Trimmed bytes, char *out) {
    TidyRole last = Plain; // that of the byte that out ends with
    std::size_t length = 0;
    for (std::size_t i = bytes.first; i < bytes.last; ++i) {
        const char c = piece[i];
        const TidyRole role = tidyRoles[static_cast<unsigned char>(c)];
        if (role == ABlank && last != Plain)
            continue;
        if (role == ACombinator && last == ABlank)
            --length;
        last = role;
        out[length++] = c;
    }
    return {out, length};
}

// The group cut at its top-level commas; each piece, without its control
// bytes, tidied by normaliseSelector and made a selector unless nothing is
// left of it.
template <class Arena>
bool cutGroup(std::string_view selectorText, SelectorScratch &scratch, Arena *arena) {
    scratch.pending.clear();
    if (selectorText.empty())
        return false;
    // A piece never grows when it is tidied; the buffer keeps its largest size.
    if (scratch.buffer.size() < selectorText.size())
        scratch.buffer.resize(selectorText.size());
    char *const out = scratch.buffer.data();
    for (std::size_t start = 0; start <= selectorText.size();) {
        const std::size_t comma = topLevelCommaFrom(selectorText, start);
        std::string_view piece = selectorText.substr(start, comma - start);
        start = comma + 1;
        if (std::any_of(piece.begin(), piece.end(), isControlByte)) {
            const char *const end = std::remove_copy_if(piece.begin(), piece.end(), out, isControlByte);
            piece = {out, static_cast<std::size_t>(end - out)};
        }
        if (!piece.empty())
            scratch.pending.push_back(selectorOf(normaliseSelector(piece, out), arena));
    }
    return true;
}

} // namespace

std::optional<SelectorList> parseSelectorGroup(std::string_view selectorText) {
    SelectorScratch scratch;
    return parseSelectorGroup(selectorText, scratch);
}

std::optional<SelectorList> parseSelectorGroup(std::string_view selectorText, SelectorScratch &scratch,
                                               std::pmr::memory_resource *arena) {
    if (!cutSelectorGroup(selectorText, scratch, arena))
        return std::nullopt;
    SelectorList &pending = scratch.pending;
    std::optional<SelectorList> selectors(std::in_place, std::make_move_iterator(pending.begin()),
                                          std::make_move_iterator(pending.end()),
                                          arena ? arena : std::pmr::get_default_resource());
    pending.clear();
    return selectors;
}

bool cutSelectorGroup(std::string_view selectorText, SelectorScratch &scratch, std::pmr::memory_resource *arena) {
    return cutGroup(selectorText, scratch, arena);
}

bool cutSelectorGroup(std::string_view selectorText, SelectorScratch &scratch, ModelArena &arena) {
    return cutGroup(selectorText, scratch, &arena);
}

std::string_view normaliseSelector(std::string_view piece, char *out) {
    if (piece.size() < 2)
        return piece;
    const Trimmed bytes = trimBlanks(piece);

    // Trimmed, the piece neither starts nor ends with a blank: each blank
    // inside has a byte on either side. Most pieces have no blank that
    // follows a blank or stands next to a combinator, and are done.
    const auto needsTidying = [&] {
        for (std::size_t i = bytes.first + 1; i + 1 < bytes.last; ++i)
            if (isBlankByte(piece[i]) &&
                (isBlankByte(piece[i + 1]) || isCombinator(piece[i + 1]) || isCombinator(piece[i - 1])))
                return true;
        return false;
    };
    if (!needsTidying())
        return piece.substr(bytes.first, bytes.last - bytes.first);
    return tidyBlanks(piece, bytes, out);
}

Owned<Selector> makeSelector(std::string_view piece, std::pmr::memory_resource *arena) {
    return selectorOf(piece, arena);
}

} // namespace orvo
