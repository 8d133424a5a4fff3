#include "parser/selector_parser.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <utility>

#include "model/byte_search.h"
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

// The bytes kept of the piece being cut, in order: a view of the group's
// text while they stand there side by side (most pieces lose nothing but a
// blank at either end), copied to the buffer once a byte between two kept
// ones is dropped.
class KeptBytes {
public:
    KeptBytes(const char *text, char *buffer) : text_(text), buffer_(buffer) {}

    // Keeps text[from, to), which lies after every byte kept so far.
    void keep(std::size_t from, std::size_t to) {
        if (!copied_) {
            if (length_ == 0)
                start_ = from;
            if (start_ + length_ == from) {
                length_ += to - from;
                return;
            }
            std::memcpy(buffer_, text_ + start_, length_);
            copied_ = true;
        }
        std::memcpy(buffer_ + length_, text_ + from, to - from);
        length_ += to - from;
    }
    // Takes back the byte kept last.
    void dropLast() { --length_; }
    bool empty() const { return length_ == 0; }
    std::string_view view() const { return {copied_ ? buffer_ : text_ + start_, length_}; }
    // Nothing kept, for the next piece.
    void clear() {
        length_ = 0;
        copied_ = false;
    }

private:
    const char *text_;
    char *buffer_; // room for the whole text
    std::size_t start_ = 0;
    std::size_t length_ = 0;
    bool copied_ = false;
};

// Cuts a selector group into pieces at its top-level commas: those outside
// parentheses, brackets and quotes ("a:not(.x,.y)" is one selector) and not
// escaped; an unclosed parenthesis, bracket or quote runs to the end of the
// text. Control bytes are dropped wherever they stand, before anything else
// looks at the bytes ("\\", a line feed and "," is an escaped comma). Each
// piece is tidied as it is cut: blanks go at either end, a run of blanks
// keeps its first, a blank beside ">" or "+" goes. A piece of one byte stays
// as it is (a lone blank too); an empty one gives no selector.
//
// The cutter is handed the text in order: each run of bytes that none of
// this concerns (no byte_search::isSelectorStop) whole, each other byte alone.
template <class Arena> class GroupCutter {
public:
    GroupCutter(std::string_view text, char *buffer, SelectorList &pending, Arena *arena)
        : text_(text), kept_(text.data(), buffer), pending_(pending), arena_(arena) {}

    // Bytes that are part of the piece as they are.
    void keepPlain(std::size_t from, std::size_t to) {
        if (to == from)
            return;
        kept_.keep(from, to);
        bytes_ += to - from;
        last_ = Kept::Plain;
        escaped_ = false;
    }

    // A stop byte: a control byte (dropped), a blank or a combinator (tidied),
    // a byte that may cut the group or nest a comma, or "!" or "*" (plain).
    void lookAt(std::size_t i) {
        const char c = text_[i];
        if (isControlByte(c))
            return;
        const bool escaped = std::exchange(escaped_, false); // escaped bytes cut and nest nothing
        if (c == ' ') {
            ++bytes_;
            // Kept only after a plain byte: the start of a run, no blank at
            // the start and none after a combinator.
            if (last_ == Kept::Plain) {
                kept_.keep(i, i + 1);
                last_ = Kept::Blank;
            }
            return;
        }
        if (c == '>' || c == '+') {
            ++bytes_;
            if (last_ == Kept::Blank)
                kept_.dropLast();
            kept_.keep(i, i + 1);
            last_ = Kept::Combinator;
            return;
        }
        if (!escaped) {
            if (c == ',' && depth_ == 0 && quote_ == 0) {
                endPiece();
                return;
            }
            nest(c);
        }
        ++bytes_;
        kept_.keep(i, i + 1);
        last_ = Kept::Plain;
    }

    // At a top-level comma and at the end of the text.
    [[gnu::always_inline]] void endPiece() {
        if (last_ == Kept::Blank)
            kept_.dropLast();
        if (bytes_ == 1 && kept_.empty())
            pending_.push_back(selectorOf(" ", arena_)); // a lone blank
        else if (bytes_ != 0)
            pending_.push_back(selectorOf(kept_.view(), arena_));
        kept_.clear();
        last_ = Kept::Nothing;
        bytes_ = 0;
    }

private:
    enum class Kept { Nothing, Plain, Blank, Combinator };

    // What a byte that is not escaped does to the nesting of what follows.
    void nest(char c) {
        if (c == '\\')
            escaped_ = true;
        else if (quote_ != 0)
            quote_ = c == quote_ ? 0 : quote_;
        else if (c == '"' || c == '\'')
            quote_ = c;
        else if (c == '(' || c == '[')
            ++depth_;
        else if ((c == ')' || c == ']') && depth_ > 0)
            --depth_;
    }

    std::string_view text_;
    KeptBytes kept_;
    SelectorList &pending_;
    Arena *arena_;
    Kept last_ = Kept::Nothing; // the byte kept last in the piece
    std::size_t bytes_ = 0;     // the piece's bytes, control bytes not counted
    std::size_t depth_ = 0;     // open parentheses and brackets
    char quote_ = 0;            // the quote of the string the byte is in, or 0
    bool escaped_ = false;      // the byte follows a backslash
};

template <class Arena>
bool cutGroup(std::string_view text, std::size_t readable, SelectorScratch &scratch, Arena *arena) {
    scratch.pending.clear();
    if (text.empty())
        return false;
    // A piece never grows when it is tidied; the buffer keeps its largest size.
    if (scratch.buffer.size() < text.size())
        scratch.buffer.resize(text.size());
    readable = std::max(readable, text.size());

    GroupCutter<Arena> cutter(text, scratch.buffer.data(), scratch.pending, arena);
    // The stops are found 64 bytes at a time, as bits; the bytes between
    // two stops are a plain run.
    std::size_t next = 0; // the first byte not handed to the cutter
    for (std::size_t block = 0; block < text.size(); block += 64) {
        for (std::uint64_t stops = byte_search::selectorStops(text.data(), block, text.size(), readable); stops != 0;
             stops &= stops - 1) {
            const std::size_t stop = block + static_cast<std::size_t>(std::countr_zero(stops));
            cutter.keepPlain(next, stop);
            cutter.lookAt(stop);
            next = stop + 1;
        }
    }
    cutter.keepPlain(next, text.size());
    cutter.endPiece();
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

Owned<Selector> makeSelector(std::string_view piece, std::pmr::memory_resource *arena) {
    return selectorOf(piece, arena);
}

} // namespace orvo
