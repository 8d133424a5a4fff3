// One StyleRecord per distinct selector text: the record's name is the text,
// its formatting what the style sheet resolves for that exact text, and the
// "display" value decides which attribute groups run.
#include "import/import_driver.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "filter/filter_error.h"
#include "filter/platform/platform.h"
#include "import/ansi_text.h"
#include "import/box_mapping.h"
#include "import/character_mapping.h"
#include "import/mapping_context.h"
#include "import/paragraph_mapping.h"

namespace orvo {
namespace {

// nameSize is 16 bits: at most 32,766 characters and the terminator.
constexpr std::uint32_t largestNameSize = 0xFFFE;
constexpr std::size_t largestAsciiName = largestNameSize / 2 - 1; // characters

// Converts the current name (zero-terminated, as every selector text is) to
// UTF-16 with its terminator. False when the result would not fit in
// nameSize; a failed conversion gives an empty name.
bool convertName(MappingContext &context, std::string_view text)
{
    // No character takes more than four bytes and each gives at least one
    // unit, so a text this long cannot fit and need not be converted.
    if (text.size() > 4 * (largestNameSize / 2))
        return false;
    const std::size_t capacity = 2 * text.size() + 2;
    if (context.wideBuffer.size() < capacity) // grows to the longest name, never cleared
        context.wideBuffer.resize(std::max(capacity, 2 * context.wideBuffer.size()));
    int units = ansiToWideTerminated(text.data(), text.size(), context.wideBuffer.data(), static_cast<int>(capacity),
                                     context.asciiName);
    if (units < 0)
        units = 0;
    context.wideName = std::u16string_view(context.wideBuffer.data(), static_cast<std::size_t>(units));
    context.wideNameSize = static_cast<std::uint32_t>(units) * 2;
    return context.wideNameSize <= largestNameSize;
}

DisplayChoice chooseDisplay(const MappingContext &context)
{
    // No display keyword (absent, or not written in lower case; the parser
    // accepts no other keyword): cell properties make a cell.
    const DisplayChoice choice = displayChoiceOf(context.keyword(PropertyId::Display));
    if (choice.code == 0 && context.anyGiven(tableCellProperties))
        return displayChoiceOf(ValueId::TableCell);
    return choice;
}

// The wide name as ASCII text, if it is a name that an ASCII text gives:
// every unit but the last below 0x80 and not zero, the last the terminator.
bool asAsciiText(std::u16string_view wide, std::string &text)
{
    if (wide.empty() || wide.back() != 0)
        return false;
    text.resize(wide.size() - 1);
    for (std::size_t i = 0; i + 1 < wide.size(); ++i) {
        if (wide[i] == 0 || wide[i] >= 0x80)
            return false;
        text[i] = static_cast<char>(wide[i]);
    }
    return true;
}

} // namespace

bool nameFitsRecord(std::string_view text)
{
    // As convertName decides: a byte gives at most one unit, a character of
    // at most four bytes at least one.
    if (text.size() <= largestAsciiName)
        return true;
    if (text.size() > 4 * (largestNameSize / 2))
        return false;
    // The units without the terminator; a failed conversion (0) gives an empty name.
    const int units = platform::ansiToWide(text.data(), static_cast<int>(text.size()), nullptr, 0);
    return units <= 0 || 2 * (static_cast<std::uint64_t>(units) + 1) <= largestNameSize;
}

bool styleExists(MappingContext &context)
{
    if (context.recordCount == 0)
        return false;
    // A name that an ASCII text gives was written if that text (the only
    // one that gives it) was taken before: it either wrote the record or
    // found the name written. Texts are taken in the order of their numbers,
    // so those before the current one have been. When the current text is
    // ASCII, it is that text itself.
    if (!context.asciiName && asAsciiText(context.wideName, context.asciiText)) {
        const SelectorIndex::TextId text = context.index.find(context.asciiText);
        if (text != SelectorIndex::noText && text < context.text)
            return true;
    }
    // Other names are kept as they are written.
    return !context.written.empty() &&
           context.written.contains(context.wideName, WrittenNames::hashOf(context.wideName));
}

void beginStyle(MappingContext &context)
{
    ++context.recordCount;
    context.record.begin(context.wideName.data(), static_cast<std::uint16_t>(context.wideNameSize));
    if (!context.asciiName)
        context.written.add(context.wideName, WrittenNames::hashOf(context.wideName));
}

void mapStyle(MappingContext &context)
{
    const DisplayChoice display = chooseDisplay(context);
    context.header().styleKind = display.styleKind;
    context.tableLike = display.tableLike;
    if (display.code != 0)
        context.record.appendValue(ORVO_ATTR_DISPLAY, display.code,
                                   display.tableLike ? ORVO_TABLE_DISPLAY_SIZE : ORVO_ATTR_SIZE);
    if (!display.groupsFollow)
        return;

    if (context.tableLike) {
        buildTableCellExtension(context);
        mapBoxRecords(context);
    }
    mapParagraphFormatting(context);
    mapListStyle(context);
    mapCharacterFormatting(context);
    mapPageBreaks(context);
    auto &header = context.header(); // the groups' appends may have moved the record
    if (header.listLevel == 0) {
        header.listLevel = 1;
        header.paraValidFlags |= ORVO_PV_LIST_LEVEL;
    }
}

namespace {

// Writes the record of the selector text that has this number in the
// sheet's selector index, unless its wide name was written before (or is too
// long for a record's 16-bit nameSize). Texts are taken in the order of
// their numbers. Inline in the loop over the texts: most records are blank,
// and for them the call and the registers it saves would cost a good part
// of the work.
[[gnu::always_inline]] inline void importText(MappingContext &context, SelectorIndex::TextId text)
{
    const std::string_view name = context.index.text(text); // zero-terminated, as every selector text is
    context.setCurrentName(name, text);
    if (context.written.empty() && name.size() <= largestAsciiName && context.record.beginIfAscii(name)) {
        // The common case. An ASCII text's wide name is new: another text
        // that gives it would be a text beyond ASCII, whose name would be
        // kept in written, and this text itself is taken for the first time.
        // So no name need be looked for, and the text is widened straight
        // into the record.
        ++context.recordCount;
    } else {
        // A name too long for nameSize cannot be stored truthfully: no record.
        if (!convertName(context, name))
            return;
        if (styleExists(context))
            return;
        beginStyle(context);
    }
    // Most styles are empty (their rules kept no declaration) and get the
    // blank header alone: for them nothing is called, and a text that the
    // index lists no rule for (only rules with declarations are listed) is
    // not even resolved.
    if (!context.index.rulesOf(text).empty()) {
        context.sheet.resolveInto(text, context.resolved);
        if (!context.resolved.empty())
            mapStyle(context);
    }
    context.record.finish();
}

} // namespace

std::uint32_t importStyles(Stylesheet &sheet, RecordStagingBuffer &staging)
{
    MappingContext context(sheet, staging);
    // The index numbers the texts in the order of their first selectors, rule
    // by rule, so taking the numbers in order takes the first selector of
    // each text in source order. Every later selector of a text is a name
    // already written (or one that could not be): equal texts convert to
    // equal wide names. Different texts may still convert to the same name,
    // which styleExists finds.
    const SelectorIndex &index = context.index;
    const std::size_t texts = index.textCount();
    for (SelectorIndex::TextId text = 0; text < texts; ++text)
        importText(context, text);
    return context.recordCount;
}

} // namespace orvo
