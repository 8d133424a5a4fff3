#include "parser/selector_parser.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Whether a byte may make a later comma part of a selector rather than the
// end of one: it opens a parenthesis, a bracket or a quoted string, or
// escapes the byte after it.
constexpr bool mayNestComma(char c) { return c == '(' || c == '[' || c == '"' || c == '\'' || c == '\\'; }

// The position of the first comma from i on that stands at the top level of
// the text: outside parentheses, brackets and quotes ("a:not(.x,.y)" is one
// selector), and not escaped; or text.size(). An unclosed parenthesis,
// bracket or quote runs to the end of the text. Control bytes count for
// nothing, as if they had been dropped first: a text taken in place from the
// source still holds them, and "\\", a line feed and "," is an escaped comma.
std::size_t topLevelCommaFrom(std::string_view text, std::size_t i) {
    std::size_t depth = 0; // open parentheses and brackets
    char quote = 0;        // the quote of the string the byte is in, or 0
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\') {
            // The escaped byte is part of the name, whatever it is.
            do
                ++i;
            while (i < text.size() && isControlByte(text[i]));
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

// What the pass over a piece looks out for; all other bytes are plain.
// MayNest: a byte after which a comma may be part of the piece (mayNestComma).
enum : unsigned char { EndsPiece = 1, Control = 2, Blank = 4, Combinator = 8, MayNest = 16 };
constexpr auto pieceRoles = [] {
    std::array<unsigned char, 256> table{};
    for (int c = 0; c < 256; ++c) {
        const char b = static_cast<char>(c);
        // Control bytes (the blanks but the space among them) are passed
        // over before anything else looks at the piece.
        if (isControlByte(b))
            table[c] = Control;
        else if (isBlankByte(b))
            table[c] = Blank;
    }
    table[','] = EndsPiece;
    table['>'] = Combinator;
    table['+'] = Combinator;
    for (int c = 0; c < 256; ++c)
        if (mayNestComma(static_cast<char>(c)))
            table[c] = MayNest;
    return table;
}();

// The first position from i on whose byte has a role, or text.size().
// Inline in both of its loops, which call it for every run of plain bytes.
[[gnu::always_inline]] inline std::size_t nextWithRole(std::string_view text, std::size_t i) {
    const std::size_t size = text.size();
#if defined(__SSE2__)
    const auto is = [](__m128i v, char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
    const __m128i controlTop = _mm_set1_epi8(31);
    while (i + 16 <= size) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text.data() + i));
        const __m128i control = _mm_or_si128(_mm_cmpeq_epi8(_mm_max_epu8(v, controlTop), controlTop), is(v, 127));
        const __m128i marks = _mm_or_si128(_mm_or_si128(is(v, ','), is(v, ' ')), _mm_or_si128(is(v, '>'), is(v, '+')));
        const __m128i nesting = _mm_or_si128(_mm_or_si128(is(v, '('), is(v, '[')),
                                             _mm_or_si128(_mm_or_si128(is(v, '"'), is(v, '\'')), is(v, '\\')));
        if (const int mask = _mm_movemask_epi8(_mm_or_si128(control, _mm_or_si128(marks, nesting))); mask != 0)
            return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
        i += 16;
    }
#endif
    while (i < size && pieceRoles[static_cast<unsigned char>(text[i])] == 0)
        ++i;
    return i;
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
    const std::string_view tidied = piece.substr(0, bytes.last);
    for (std::size_t i = bytes.first; i < bytes.last; ++i) {
        // Plain bytes come in runs, each found at once and moved in one go
        // (out may be where the piece starts: it never overtakes the
        // reading). The search stops at every blank and combinator, and at
        // the other control bytes too, which the byte-wise step keeps.
        if (const std::size_t end = nextWithRole(tidied, i); end > i) {
            std::memmove(out + length, piece.data() + i, end - i);
            length += end - i;
            last = Plain;
            i = end;
            if (i == bytes.last)
                break;
        }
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

// normaliseSelector for a piece already known to need more than trimming.
std::string_view tidySelector(std::string_view piece, char *out) {
    if (piece.size() < 2)
        return piece;
    return tidyBlanks(piece, trimBlanks(piece), out);
}

// Adds the selector of one piece that holds a byte other than a control byte
// (and starts and ends with one), tidied as its bytes require: blanks tells
// whether it holds a blank, rewrite whether it needs more than trimming.
template <class Arena>
void addPiece(std::string_view piece, bool controlsInside, bool blanks, bool rewrite, char *out,
              SelectorList &pending, Arena *arena) {
    if (controlsInside) {
        // Control bytes inside: the piece is the other bytes, judged afresh.
        const char *const last = std::remove_copy_if(piece.begin(), piece.end(), out, isControlByte);
        piece = {out, static_cast<std::size_t>(last - out)};
        rewrite = blanks;
    }
    if (rewrite) {
        piece = tidySelector(piece, out);
    } else if (blanks && piece.size() >= 2) {
        // No two blanks in a row: one at most at either end.
        if (isBlankByte(piece.front()))
            piece.remove_prefix(1);
        if (isBlankByte(piece.back()))
            piece.remove_suffix(1);
    }
    pending.push_back(selectorOf(piece, arena));
}

// The pieces of a group of at most 64 bytes, told apart by sets of bits, one
// bit per byte of the text, made sixteen bytes at a time: most pieces are
// then judged, trimmed and split at their first "." by a few operations on
// the sets, with no look at any byte of their own.
constexpr std::size_t shortGroupSize = 64;

struct GroupBits {
    std::uint64_t controls = 0; // control bytes (the blanks but the space among them)
    std::uint64_t blanks = 0;   // spaces, the only blanks that are no control bytes
    std::uint64_t combinators = 0;
    std::uint64_t commas = 0;
    std::uint64_t dots = 0;
    std::uint64_t nesting = 0; // bytes that may nest a comma (mayNestComma)
};

// The bits of the positions below n.
constexpr std::uint64_t bitsBelow(std::size_t n) { return n >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1; }

#if defined(__SSE2__)
// Sixteen bytes of a group's text from from on: loaded where they may be
// read, else copied, zero past the text's end.
[[gnu::always_inline]] inline __m128i groupChunkAt(const char *text, std::size_t from, std::size_t size,
                                                   std::size_t readable) {
    if (from + 16 <= readable) [[likely]]
        return _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + from));
    alignas(16) char rest[16] = {};
    std::memcpy(rest, text + from, std::min<std::size_t>(16, size - from));
    return _mm_load_si128(reinterpret_cast<const __m128i *>(rest));
}
#endif

// The sets of a text of at most shortGroupSize bytes, readable of which may
// be read (looks of sixteen bytes past the text's end, but within what may
// be read, save a copy); no bit is set past the text. Inline where it is
// used, which uses the sets at once (and only those it needs are made).
[[gnu::always_inline]] inline GroupBits groupBits(const char *text, std::size_t size, std::size_t readable) {
    GroupBits bits;
#if defined(__SSE2__)
    const auto is = [](__m128i v, char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
    const auto bitsOf = [](__m128i hits) {
        return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(hits)));
    };
    const __m128i controlTop = _mm_set1_epi8(31);
    for (std::size_t from = 0; from < size; from += 16) {
        const __m128i v = groupChunkAt(text, from, size, readable);
        const __m128i control = _mm_or_si128(_mm_cmpeq_epi8(_mm_max_epu8(v, controlTop), controlTop), is(v, 127));
        bits.controls |= bitsOf(control) << from;
        bits.blanks |= bitsOf(is(v, ' ')) << from;
        bits.combinators |= bitsOf(_mm_or_si128(is(v, '>'), is(v, '+'))) << from;
        bits.commas |= bitsOf(is(v, ',')) << from;
        bits.dots |= bitsOf(is(v, '.')) << from;
        bits.nesting |= bitsOf(_mm_or_si128(_mm_or_si128(is(v, '('), is(v, '[')),
                                            _mm_or_si128(_mm_or_si128(is(v, '"'), is(v, '\'')), is(v, '\\'))))
                        << from;
    }
    const std::uint64_t inText = bitsBelow(size);
    bits.controls &= inText;
    bits.blanks &= inText;
    bits.combinators &= inText;
    bits.commas &= inText;
    bits.dots &= inText;
    bits.nesting &= inText;
#else
    (void)readable;
    for (std::size_t i = 0; i < size; ++i) {
        const char c = text[i];
        const std::uint64_t bit = std::uint64_t{1} << i;
        if (isControlByte(c))
            bits.controls |= bit;
        else if (c == ' ')
            bits.blanks |= bit;
        else if (isCombinator(c))
            bits.combinators |= bit;
        else if (c == ',')
            bits.commas |= bit;
        else if (c == '.')
            bits.dots |= bit;
        else if (mayNestComma(c))
            bits.nesting |= bit;
    }
#endif
    return bits;
}

// A short group that is a single plain piece, at most followed by the one
// space before its "{" (most groups are one class name): no control byte,
// blank, combinator or comma in it otherwise. Its selector is made at once
// from the text without that space: two sets (the bytes that are not plain,
// and the dots) where groupBits makes five, and nothing to cut or tidy.
// Reads as groupBits does. False, and nothing made, for any other group.
template <class Arena>
[[gnu::always_inline]] inline bool addPlainGroup(std::string_view selectorText, std::size_t readable,
                                                 SelectorList &pending, Arena *arena) {
    const char *const text = selectorText.data();
    std::size_t size = selectorText.size();
    // A lone space at the end goes, from a piece of two bytes or more.
    if (size >= 2 && text[size - 1] == ' ')
        --size;
    std::uint64_t others = 0;
    std::uint64_t dots = 0;
#if defined(__SSE2__)
    const auto is = [](__m128i v, char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
    // Control bytes and the space are those up to 32 (and 127).
    const __m128i spaceTop = _mm_set1_epi8(' ');
    for (std::size_t from = 0; from < size; from += 16) {
        const __m128i v = groupChunkAt(text, from, size, readable);
        const __m128i low = _mm_cmpeq_epi8(_mm_max_epu8(v, spaceTop), spaceTop);
        const __m128i marks = _mm_or_si128(_mm_or_si128(is(v, 127), is(v, ',')), _mm_or_si128(is(v, '>'), is(v, '+')));
        others |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(low, marks)))) << from;
        dots |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(is(v, '.')))) << from;
    }
    const std::uint64_t inText = bitsBelow(size);
    if ((others & inText) != 0)
        return false;
    dots &= inText;
#else
    (void)readable;
    for (std::size_t i = 0; i < size; ++i) {
        const char c = text[i];
        if (isControlByte(c) || c == ' ' || isCombinator(c) || c == ',')
            return false;
        if (c == '.')
            dots |= std::uint64_t{1} << i;
    }
    (void)others;
#endif
    const std::string_view piece(text, size);
    if (dots != 0)
        pending.push_back(ModelFactory::instance().makeDotSelector(
            piece, static_cast<std::size_t>(__builtin_ctzll(dots)), madeIn(arena)));
    else
        pending.push_back(selectorOf(piece, arena));
    return true;
}

// The bits from the lowest set bit of bits to the highest, both included
// (bits is not 0).
constexpr std::uint64_t spanOf(std::uint64_t bits) {
    return (~std::uint64_t{0} << __builtin_ctzll(bits)) & (~std::uint64_t{0} >> __builtin_clzll(bits));
}

// Room past the end of a tidied piece in the scratch buffer, for moves of
// sixteen bytes at a time.
constexpr std::size_t tidyingSlack = 16;

// The tidied text (as tidySelector gives it) of the piece whose bytes are
// the bits of inside, in a short group whose blanks and combinators are the
// bits of groupBlanks and groupCombinators; the piece holds no control byte,
// so its blanks are spaces. Trimmed, the piece keeps every byte but the
// blanks, and of those only each that starts a run of blanks after a plain
// byte and whose run is followed by no combinator (one would take it back).
// The kept bytes come in runs, each moved in one go to out (room for the
// piece and tidyingSlack bytes); readable bytes of text may be read.
std::string_view tidyInGroup(const char *text, std::size_t readable, std::uint64_t inside, std::uint64_t groupBlanks,
                             std::uint64_t groupCombinators, char *out) {
    const std::uint64_t nonBlanks = inside & ~groupBlanks;
    if (nonBlanks == 0)
        return {out, 0};
    const std::uint64_t trimmed = spanOf(nonBlanks);
    const std::uint64_t blanks = groupBlanks & trimmed;
    const std::uint64_t combinators = groupCombinators & trimmed;
    std::uint64_t keep = trimmed & ~blanks;
    // The trimmed piece ends with a byte that is no blank: every run of
    // blanks is followed by a byte inside it.
    for (std::uint64_t runs = blanks & ~((blanks | combinators) << 1); runs != 0; runs &= runs - 1) {
        const int at = std::countr_zero(runs);
        if (((combinators >> (at + std::countr_one(blanks >> at))) & 1) == 0)
            keep |= std::uint64_t{1} << at;
    }
    const bool wholeLooks = 64 - static_cast<std::size_t>(std::countl_zero(trimmed)) + 16 <= readable;
    std::size_t length = 0;
    for (std::uint64_t runs = keep; runs != 0; runs &= runs + (runs & (0 - runs))) {
        const int at = std::countr_zero(runs);
        const std::size_t size = static_cast<std::size_t>(std::countr_one(runs >> at));
#if defined(__SSE2__)
        if (wholeLooks) {
            for (std::size_t moved = 0; moved < size; moved += 16)
                _mm_storeu_si128(reinterpret_cast<__m128i *>(out + length + moved),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + at + moved)));
            length += size;
            continue;
        }
#else
        (void)wholeLooks;
#endif
        std::memcpy(out + length, text + at, size);
        length += size;
    }
    return {out, length};
}

template <class Arena>
void cutShortGroup(std::string_view selectorText, std::size_t readable, char *out,
                   SelectorList &pending, Arena *arena) {
    const char *const text = selectorText.data();
    GroupBits bits = groupBits(text, selectorText.size(), readable);
    // Only the commas at the top level cut the group.
    if ((bits.nesting & spanOf(bits.commas | 1)) != 0) {
        std::uint64_t topLevel = 0;
        for (std::size_t at = topLevelCommaFrom(selectorText, 0); at < selectorText.size();
             at = topLevelCommaFrom(selectorText, at + 1))
            topLevel |= std::uint64_t{1} << at;
        bits.commas = topLevel;
    }
    const std::uint64_t blanksAndCombinators = bits.blanks | bits.combinators;
    // The bytes of the text not yet cut into pieces: each turn takes those
    // up to the next comma, and the comma.
    for (std::uint64_t rest = bitsBelow(selectorText.size());;) {
        const std::uint64_t commasAhead = bits.commas & rest;
        const std::uint64_t comma = commasAhead & (0 - commasAhead); // none: 0, and the piece is the rest
        // The piece without the control bytes at either end.
        if (const std::uint64_t kept = rest & (comma - 1) & ~bits.controls; kept != 0) {
            std::size_t start = static_cast<std::size_t>(__builtin_ctzll(kept));
            std::size_t end = 64 - static_cast<std::size_t>(__builtin_clzll(kept));
            const std::uint64_t inside = spanOf(kept);
            const std::uint64_t blanks = bits.blanks & inside;
            // Two blanks in a row, or a blank and a combinator side by side.
            const std::uint64_t pairs = blanksAndCombinators & inside & (blanksAndCombinators >> 1);
            const bool rewrite = (pairs & (blanks | blanks >> 1)) != 0;
            const std::string_view piece(text + start, end - start);
            if ((bits.controls & inside) != 0) {
                addPiece(piece, true, blanks != 0, rewrite, out, pending, arena);
            } else if (rewrite) {
                const std::string_view tidied =
                    tidyInGroup(text, readable, inside, bits.blanks, bits.combinators, out);
                pending.push_back(selectorOf(tidied, arena));
            } else {
                // At most a blank to go at either end.
                if (blanks != 0 && end - start >= 2) {
                    start += (blanks >> start) & 1;
                    end -= (blanks >> (end - 1)) & 1;
                }
                const std::string_view trimmed(text + start, end - start);
                // Trimming takes no dot away.
                if (const std::uint64_t dots = bits.dots & inside; dots != 0)
                    pending.push_back(ModelFactory::instance().makeDotSelector(
                        trimmed, static_cast<std::size_t>(__builtin_ctzll(dots)) - start, madeIn(arena)));
                else
                    pending.push_back(selectorOf(trimmed, arena));
            }
        }
        if (comma == 0)
            break;
        // Past the comma (none left after one in the last bit).
        rest &= 0 - (comma << 1);
    }
}

// A longer group, piece by piece: the bytes with a role are found sixteen
// at a time and judged one by one.
template <class Arena>
void cutLongGroup(std::string_view selectorText, std::size_t readable, char *out,
                  SelectorList &pending, Arena *arena) {
    const char *const text = selectorText.data();
    const std::size_t size = selectorText.size();
    const auto roleAt = [&](std::size_t i) { return pieceRoles[static_cast<unsigned char>(text[i])]; };

    // One piece per turn, up to the next "," or the end. One pass tells what
    // tidying it needs: most pieces hold no control byte, no run of blanks
    // and no blank beside a combinator, and at most lose a blank at either end.
    std::size_t i = 0;
    while (i <= size) {
        while (i < size && roleAt(i) == Control)
            ++i;
        const std::size_t start = i;
        std::size_t firstControl = size;
        // Where the piece ends once a byte that may nest a comma was met (size: not yet known).
        std::size_t nestedEnd = size;
        bool nesting = false;
        bool blanks = false;
        bool rewrite = false; // two blanks in a row, or a blank and a combinator side by side
        unsigned char before = 0; // the role of the byte before
        for (;; ++i) {
            // Plain bytes come in runs, passed over at once.
            if (const std::size_t next = nextWithRole(selectorText, i); next > i) {
                before = 0;
                i = next;
            }
            if (i == size)
                break;
            const unsigned char role = roleAt(i);
            if (role == EndsPiece) {
                if (nesting && nestedEnd == size)
                    nestedEnd = topLevelCommaFrom(selectorText, start);
                if (!nesting || i >= nestedEnd)
                    break;
                before = 0; // a comma inside the piece is a plain byte
                continue;
            }
            if (role == MayNest) {
                nesting = true;
                before = 0;
                continue;
            }
            if (role == Control) {
                firstControl = std::min(firstControl, i);
                continue;
            }
            blanks = blanks || role == Blank;
            rewrite = rewrite || (before != 0 && ((before | role) & Blank));
            before = role;
        }
        std::size_t end = i;
        while (end > start && roleAt(end - 1) == Control)
            --end;
        const std::string_view piece(text + start, end - start);
        if (rewrite && firstControl >= end && piece.size() <= shortGroupSize) {
            // Tidied from its sets of bits, as in a short group.
            const GroupBits bits = groupBits(piece.data(), piece.size(), readable - start);
            const std::string_view tidied = tidyInGroup(piece.data(), readable - start, bitsBelow(piece.size()),
                                                        bits.blanks, bits.combinators, out);
            pending.push_back(selectorOf(tidied, arena));
        } else if (end > start) {
            addPiece(piece, firstControl < end, blanks, rewrite, out, pending, arena);
        }
        ++i; // past the comma (or the end): the loop advances
    }
}

template <class Arena>
bool cutGroup(std::string_view selectorText, std::size_t readable, SelectorScratch &scratch, Arena *arena) {
    scratch.pending.clear();
    if (selectorText.empty())
        return false;

    readable = std::max(readable, selectorText.size());
    if (selectorText.size() <= shortGroupSize && addPlainGroup(selectorText, readable, scratch.pending, arena))
        return true;
    // A piece never grows when it is tidied; the buffer keeps its largest size.
    if (scratch.buffer.size() < selectorText.size() + tidyingSlack)
        scratch.buffer.resize(selectorText.size() + tidyingSlack);
    char *const out = scratch.buffer.data();
    if (selectorText.size() <= shortGroupSize)
        cutShortGroup(selectorText, readable, out, scratch.pending, arena);
    else
        cutLongGroup(selectorText, readable, out, scratch.pending, arena);
    return true;
}

} // namespace

std::optional<SelectorList> parseSelectorGroup(std::string_view selectorText) {
    SelectorScratch scratch;
    return parseSelectorGroup(selectorText, scratch);
}

std::optional<SelectorList> parseSelectorGroup(std::string_view selectorText, SelectorScratch &scratch,
                                               std::pmr::memory_resource *arena) {
    if (!cutSelectorGroup(selectorText, selectorText.size(), scratch, arena))
        return std::nullopt;
    SelectorList &pending = scratch.pending;
    std::optional<SelectorList> selectors(std::in_place, std::make_move_iterator(pending.begin()),
                                          std::make_move_iterator(pending.end()),
                                          arena ? arena : std::pmr::get_default_resource());
    pending.clear();
    return selectors;
}

bool cutSelectorGroup(std::string_view selectorText, std::size_t readable, SelectorScratch &scratch,
                      std::pmr::memory_resource *arena) {
    return cutGroup(selectorText, readable, scratch, arena);
}

bool cutSelectorGroup(std::string_view selectorText, std::size_t readable, SelectorScratch &scratch,
                      ModelArena &arena) {
    return cutGroup(selectorText, readable, scratch, &arena);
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
