#include "parser/declaration_parser.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <string>

#include "model/ascii_case.h"
#include "model/keyword_index.h"
#include "model/model_factory.h"
#include "model/property_rows.h"
#include "parser/byte_runs.h"
#include "parser/font_properties.h"
#include "parser/shorthands.h"
#include "parser/text_classes.h"

namespace orvo {

namespace {

// What the cutting loop does with each byte, looked up once per byte. Control
// bytes have no role: they vanish wherever they stand, as the scanner would
// have dropped them (a block taken where it lies in the source still holds
// them). The space is then the only blank left. StartsNoProperty: the name
// bytes that no property name starts with (every one starts with a letter).
// InFaceValue: the bytes above 127, which only a face name keeps.
enum : unsigned char {
    InName = 1, InValue = 2, Space = 4, StartsValue = 8, EndsPair = 16, StartsNoProperty = 32, InFaceValue = 64
};
constexpr auto byteRoles = [] {
    std::array<unsigned char, 256> table{};
    for (int c = 0; c < 256; ++c) {
        const char b = static_cast<char>(c);
        if (!isControlByte(b))
            table[c] = static_cast<unsigned char>((keptInName(b) ? InName : 0) | (keptInValue(b) ? InValue : 0) |
                                                  (keptInFaceValue(b) && !keptInValue(b) ? InFaceValue : 0));
        if (b == '-' || b == '*' || isDigitByte(b))
            table[c] |= StartsNoProperty;
    }
    table[' '] |= Space;
    table[':'] |= StartsValue;
    table[';'] |= EndsPair;
    return table;
}();

// Room for n bytes in a reused buffer, which keeps its largest size.
char *roomFor(std::string &buffer, std::size_t n) {
    if (buffer.size() < n)
        buffer.resize(n);
    return buffer.data();
}

// Cuts one part of a pair (its name, or its value from its first byte on)
// from position i up to the first byte with a role in `ends` (or the end of
// the block): the bytes with a role in `kept` make the part, all others
// vanish. Most parts are one unbroken run of kept bytes, which is given as a
// view of the block; a part broken by vanishing bytes is gathered in buffer.
class PartCutter {
public:
    PartCutter(std::string_view block) : text_(block.data()), size_(block.size()) {}

    unsigned char roleAt(std::size_t i) const { return byteRoles[static_cast<unsigned char>(text_[i])]; }
    std::size_t size() const { return size_; }

    // Inline by force: a call would carry kept and ends as variables.
    [[gnu::always_inline]] std::string_view cut(std::size_t &i, unsigned char kept, unsigned char ends,
                                                char *buffer) const {
        const std::size_t start = i;
        i = runEnd(i, kept);
        const std::size_t firstRunEnd = i;
        while (i < size_ && !(roleAt(i) & (kept | ends)))
            ++i;
        if (i == size_ || (roleAt(i) & ends))
            return {text_ + start, firstRunEnd - start};
        // The rest is gathered run by run as well: most breaks are one
        // vanishing byte before a long run (the "!" of "!important").
        std::size_t length = firstRunEnd - start;
        std::memcpy(buffer, text_ + start, length);
        while (i < size_ && !(roleAt(i) & ends)) {
            if (!(roleAt(i) & kept)) {
                ++i;
                continue;
            }
            const std::size_t from = i;
            i = runEnd(i, kept);
            std::memcpy(buffer + length, text_ + from, i - from);
            length += i - from;
        }
        return {buffer, length};
    }

    // Passes over the bytes that have none of these roles.
    void skipUntil(std::size_t &i, unsigned char roles) const {
        while (i < size_ && !(roleAt(i) & roles))
            ++i;
    }

    // Past the ";" that ends the pair that i is in (or the end of the block).
    std::size_t nextPairStart(std::size_t i) const {
        const std::size_t semicolon = nextSemicolon({text_, size_}, i);
        return semicolon < size_ ? semicolon + 1 : size_;
    }

    // How many bytes may be read from the start of a part that cut gave:
    // its own for one gathered in buffer, else up to the end of the block.
    std::size_t readableFrom(std::string_view part, const char *buffer) const {
        return part.data() == buffer ? part.size() : static_cast<std::size_t>(text_ + size_ - part.data());
    }


private:
    // The end of the run of kept bytes from i on; no byte that ends a part
    // is kept in it.
    [[gnu::always_inline]] std::size_t runEnd(std::size_t i, unsigned char kept) const {
        if (kept == InName)
            return nameRunEnd({text_, size_}, i);
        return (kept & InFaceValue) ? faceValueRunEnd({text_, size_}, i) : valueRunEnd({text_, size_}, i);
    }

    const char *text_;
    std::size_t size_;
};

// Where the "!" of a trailing "!important" stands in text[from, end): the
// "!", blanks, then "important" in any case, and only blanks after it (the
// bytes that vanish from a value count as blanks here). text.size() when
// the text does not end so. Most values end in no "t" and are told at once.
std::size_t importantStart(std::string_view text, std::size_t from, std::size_t end) {
    constexpr std::string_view word = "important";
    const auto passOver = [&](std::size_t at) {
        while (at > from && (text[at - 1] == ' ' || isControlByte(text[at - 1])))
            --at;
        return at;
    };
    std::size_t at = passOver(end);
    // The word from its last letter back; control bytes vanish inside it too.
    for (std::size_t k = word.size(); k > 0; --k) {
        while (at > from && isControlByte(text[at - 1]))
            --at;
        if (at == from || lowerAsciiByte(text[at - 1]) != word[k - 1])
            return text.size();
        --at;
    }
    at = passOver(at);
    return at > from && text[at - 1] == '!' ? at - 1 : text.size();
}

// The tail of addDeclaration and addTestedDeclaration: inline in each, as
// every stored declaration passes here.
[[gnu::always_inline]] inline void storeTested(DeclarationContext &context, PropertyId id, std::string_view value,
                                               bool valid) {
    if (!valid) {
        context.dropped(DropReason::InvalidValue, id, value);
        return;
    }
    const ModelFactory &factory = ModelFactory::instance();
    if (Owned<Declaration> declaration = context.arena ? factory.makeDeclaration(id, value, *context.arena)
                                                       : factory.makeDeclaration(id, value))
        context.list->push_back(std::move(declaration));
}

// addDeclaration, inline where the cutting loop routes a single property.
[[gnu::always_inline]] inline void addSingle(DeclarationContext &context, PropertyId id, std::string_view value) {
    value = withoutTrailingBlanks(value);
    storeTested(context, id, value, isValidValue(id, value));
}

// dispatchProperty's routing, inline in the cutting loop as well: the
// route of the property's row.
[[gnu::always_inline]] inline void routeProperty(DeclarationContext &context, PropertyId id, std::string_view name,
                                                 std::string_view value) {
    const PropertyRow &row = propertyRow(id);
    switch (row.route) {
    case Route::Unknown:
        context.dropped(DropReason::UnknownProperty, name, value);
        return;
    case Route::Single:
        return addSingle(context, id, value);
    case Route::FontFamily:
        return addFontFamily(context, value);
    case Route::Font:
        return expandFont(context, value);
    case Route::TextDecoration:
        return expandTextDecoration(context, value);
    case Route::Background:
        return expandBackground(context, value);
    case Route::Border:
        return expandBorder(context, row, value);
    case Route::BorderSide:
        return expandBorderSide(context, row, value);
    case Route::BoxSides:
        return expandBoxSides(context, row.parts, value);
    case Route::ListStyle:
        return expandListStyle(context, value);
    }
}

// The pairs of a block, cut and routed one by one; listening: an observer
// hears the drops. When nobody listens, a pair whose name is no property is
// dropped unheard, so it is passed over up to its ";" as soon as that is
// clear: its value (and, for a custom property's "--name", its name) is
// never cut.
template <bool listening>
void cutPairs(std::string_view blockText, DeclarationContext &context, char *nameBuffer, char *valueBuffer) {
    const PartCutter cutter(blockText);
    const std::size_t size = blockText.size();

    // One pair per turn: its name up to ":" (or ";"), its value up to ";";
    // the pair ends at the ";" or at the end of the block. Bytes before the
    // name's first byte and, after the ":", before the value's first byte
    // (blanks among them) vanish; within the value each blank is one space.
    std::size_t i = 0;
    while (i < size) {
        cutter.skipUntil(i, InName | StartsValue | EndsPair);
        if (i == size)
            break; // only vanishing bytes were left
        if (!listening && (cutter.roleAt(i) & StartsNoProperty)) {
            i = cutter.nextPairStart(i);
            continue;
        }
        const std::size_t nameStart = i;
        // Without an observer, a name that starts with no letter was passed over above.
        const bool startsWithNoLetter = listening && (cutter.roleAt(i) & StartsNoProperty);
        const std::string_view name = cutter.cut(i, InName, StartsValue | EndsPair, nameBuffer);
        const PropertyId id = startsWithNoLetter ? PropertyId::None
                                                 : propertyIdOfLetterFirstName(name, cutter.readableFrom(name, nameBuffer));
        if (!listening && id == PropertyId::None && !name.empty()) {
            i = cutter.nextPairStart(i);
            continue;
        }
        std::string_view value;
        std::size_t valueStart = i;
        if (i < size && (cutter.roleAt(i) & StartsValue)) {
            ++i; // the ":" itself is in no part; a further ":" is dropped from the value
            const std::size_t afterColon = i;
            // Bytes above 127 stay in face names only.
            if (id == PropertyId::FontFamily || id == PropertyId::Font) {
                cutter.skipUntil(i, InValue | InFaceValue | EndsPair);
                valueStart = i;
                value = cutter.cut(i, InValue | InFaceValue | Space, EndsPair, valueBuffer);
            } else {
                cutter.skipUntil(i, InValue | EndsPair);
                valueStart = i;
                value = cutter.cut(i, InValue | Space, EndsPair, valueBuffer);
            }
            // A trailing "!important" gives the declaration no other meaning:
            // the value is what stands before its "!".
            if (const std::size_t bang = importantStart(blockText, afterColon, i); bang < size) {
                std::size_t from = valueStart;
                const unsigned char kept =
                    id == PropertyId::FontFamily || id == PropertyId::Font ? InValue | InFaceValue : InValue;
                const PartCutter beforeBang(blockText.substr(0, bang));
                value = from < bang ? beforeBang.cut(from, kept | Space, EndsPair, valueBuffer) : std::string_view{};
            }
        }

        // The pair starts at its first name byte, or without a name at its first value byte.
        const bool pairStarted = !name.empty() || !value.empty();
        if (pairStarted && listening) // only the observer hears where a pair starts
            context.pairOffset = context.sourceOffsetOf(!name.empty() ? nameStart : valueStart);
        if (!name.empty() && !value.empty())
            routeProperty(context, id, name, value);
        else if (pairStarted)
            context.dropped(DropReason::Malformed, name, value);
        if (i < size)
            ++i; // past the ";"
    }
}

} // namespace

std::optional<DeclarationList> parseDeclarationBlock(std::string_view blockText, DeclarationContext &context) {
    if (!cutDeclarationBlock(blockText, context))
        return std::nullopt;
    // The block's own list is made once, at its exact size (none at all for
    // a block whose pairs were all dropped).
    std::optional<DeclarationList> result(std::in_place, std::make_move_iterator(context.pending.begin()),
                                          std::make_move_iterator(context.pending.end()),
                                          context.arena ? context.arena : std::pmr::get_default_resource());
    context.pending.clear();
    return result;
}

bool cutDeclarationBlock(std::string_view blockText, DeclarationContext &context) {
    // The declarations gather in the context's list, which keeps its
    // capacity from block to block.
    context.pending.clear();
    if (blockText.empty())
        return false;
    context.list = &context.pending;
    // A name or value never holds more bytes than the block: those that
    // must be gathered are written straight into the reused buffers.
    char *const nameBuffer = roomFor(context.name, blockText.size());
    char *const valueBuffer = roomFor(context.value, blockText.size());
    // The loop in two forms, so that the one without an observer (the
    // import's) carries no test of whether someone listens.
    if (context.observer != nullptr)
        cutPairs<true>(blockText, context, nameBuffer, valueBuffer);
    else
        cutPairs<false>(blockText, context, nameBuffer, valueBuffer);
    context.list = nullptr;
    return true;
}

std::optional<DeclarationList> parseDeclarationBlock(std::string_view blockText) {
    DeclarationContext context;
    return parseDeclarationBlock(blockText, context);
}

void dispatchProperty(DeclarationContext &context, std::string_view name, std::string_view value) {
    dispatchProperty(context, propertyIdOf(name), name, value);
}

void dispatchProperty(DeclarationContext &context, PropertyId id, std::string_view name, std::string_view value) {
    routeProperty(context, id, name, value);
}

void addDeclaration(DeclarationContext &context, std::string_view name, std::string_view value) {
    const PropertyId id = propertyIdOf(name);
    if (id == PropertyId::None) {
        context.dropped(DropReason::UnknownProperty, name, value);
        return;
    }
    addDeclaration(context, id, value);
}

void addDeclaration(DeclarationContext &context, PropertyId id, std::string_view value) {
    addSingle(context, id, value);
}

void addTestedDeclaration(DeclarationContext &context, PropertyId id, std::string_view value, bool valid) {
    storeTested(context, id, value, valid);
}

} // namespace orvo
