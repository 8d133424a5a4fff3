#include "parser/shorthands.h"

#include <string>

#include "parser/declaration_parser.h"
#include "parser/progress.h"
#include "parser/text_classes.h"
#include "parser/value_tests.h"
#include "tables/font_tables.h"

namespace orvo {

using P = PropertyId;

namespace {

constexpr bool isQuote(char c) { return c == '"' || c == '\''; }

// Collects up to four values of one kind; count goes on past four so that
// the side rule can tell that there were too many.
struct SideValues {
    // Views, not copies: the text they point at must stay unchanged until writeSides has run.
    std::string_view values[4];
    std::size_t count = 0;
    void add(std::string_view value) {
        if (count < 4)
            values[count] = value;
        ++count;
    }
};

// "2px", "4px", "6px" for the border-width keywords, else empty.
std::string_view borderWidthText(std::string_view word) {
    switch (borderWidthOf(word)) {
    case 2: return "2px";
    case 4: return "4px";
    case 6: return "6px";
    default: return {};
    }
}

} // namespace

// A word ends only at a space, while other blanks are skipped just after one: "1px\t2px" is one
// word, "1px \t2px" is two. A leading space gives an empty first word, and an empty text gives one
// empty word.
void WordList::cut(std::string_view text) {
    copy_.assign(text);
    copy_.push_back(' ');
    words_.clear();
    // Taken after the push_back, which may move the buffer. The words point into copy_, so another
    // cut invalidates them.
    char *const base = copy_.data();
    const std::size_t size = copy_.size();
    std::size_t pos = 0;
    while (pos < size) {
        const std::size_t start = pos;
        std::size_t end = copy_.find(' ', pos); // found: the copy ends with a space
        words_.push_back(Word{base + start, end - start});
        pos = end + 1;
        while (pos < size && isBlankByte(base[pos]))
            ++pos;
        checkProgress(pos > start);
    }
}

namespace {

// The words WordList::cut makes of a text, handed to visit as views of the
// text itself: for a handler that changes no word, no copy is made.
template <class Visit> void forEachWord(std::string_view text, Visit visit) {
    // As if the text ended with one more space.
    const std::size_t size = text.size() + 1;
    // The position just past the text counts as the added space, and testing it first keeps
    // text[pos] in range. For "1px " the size is 5: the word ends at 3, position 4 is skipped as
    // blank, and the loop stops without a last empty word.
    const auto blankAt = [&](std::size_t pos) { return pos == text.size() || isBlankByte(text[pos]); };
    std::size_t pos = 0;
    while (pos < size) {
        const std::size_t start = pos;
        std::size_t end = text.find(' ', pos);
        if (end == std::string_view::npos)
            end = text.size();
        visit(text.substr(start, end - start));
        pos = end + 1;
        while (pos < size && blankAt(pos))
            ++pos;
    }
}

} // namespace

void splitWords(std::string_view value, WordList &words) {
    // One quote character alone is both front and back; without the length check, size() - 2 would
    // wrap below zero.
    if (value.size() >= 2 && isQuote(value.front()) && isQuote(value.back()))
        value = value.substr(1, value.size() - 2);
    words.cut(value);
}

void writeSides(DeclarationContext &context, const SideProperties &names, const std::string_view *values,
                std::size_t count) {
    enum { Top, Right, Bottom, Left };
    if (count < 1 || count > 4)
        return; // none, or more than four
    // The four properties of a box take the same values (their value test
    // is one), so each value is tested once, not for every side it goes to.
    std::string_view trimmed[4];
    bool valid[4];
    for (std::size_t i = 0; i < count; ++i) {
        // A word may still end in a tab, since cutting stops only at spaces: "1px\t 2px" gives
        // "1px\t" first.
        trimmed[i] = withoutTrailingBlanks(values[i]);
        valid[i] = isValidValue(names[Top], trimmed[i]);
    }
    const auto write = [&](int side, std::size_t value) {
        addTestedDeclaration(context, names[side], trimmed[value], valid[value]);
    };
    // With "1px 2px 3px", top gets 1px, right and left 2px, bottom 3px; with two values the second
    // goes to right and left.
    switch (count) {
    case 1:
        write(Top, 0);
        write(Bottom, 0);
        write(Right, 0);
        write(Left, 0);
        break;
    case 2:
        write(Top, 0);
        write(Bottom, 0);
        write(Right, 1);
        write(Left, 1);
        break;
    case 3:
        write(Top, 0);
        write(Right, 1);
        write(Left, 1);
        write(Bottom, 2);
        break;
    default:
        write(Top, 0);
        write(Right, 1);
        write(Bottom, 2);
        write(Left, 3);
        break;
    }
}

bool isBorderStyleKeyword(std::string_view word) {
    return propertyRow(P::BorderTopStyle).test.keywords.contains(valueIdOfAnyCase(word));
}

void expandBorder(DeclarationContext &context, const PropertyRow &row, std::string_view value) {
    SideValues widths, styles, colours;
    WordList &words = context.words;
    splitWords(value, words);
    for (Word &word : words) {
        if (isLengthValue(word.view()))
            widths.add(word.view());
        else if (isBorderStyleKeyword(word.view()))
            styles.add(word.view());
        else if (isColorValue(word.text, word.length))
            colours.add(word.view());
        else if (std::string_view width = borderWidthText(word.view()); !width.empty())
            widths.add(width);
        else
            context.dropped(DropReason::ShorthandWord, "border", word.view());
    }
    for (const SideValues *list : {&widths, &styles, &colours})
        if (list->count > 4)
            context.dropped(DropReason::TooManyValues, "border", value);
    // The sides of the box shorthands of the widths, the styles and the colours.
    writeSides(context, propertyRow(row.parts[0]).parts, widths.values, widths.count);
    writeSides(context, propertyRow(row.parts[1]).parts, styles.values, styles.count);
    writeSides(context, propertyRow(row.parts[2]).parts, colours.values, colours.count);
}

void expandBorderSide(DeclarationContext &context, const PropertyRow &row, std::string_view value) {
    const PropertyId width = row.parts[0], style = row.parts[1], colour = row.parts[2];
    WordList &words = context.words;
    splitWords(value, words);
    for (Word &word : words) {
        if (isLengthValue(word.view()))
            addDeclaration(context, width, word.view());
        else if (std::string_view text = borderWidthText(word.view()); !text.empty())
            addDeclaration(context, width, text);
        else if (isBorderStyleKeyword(word.view()))
            addDeclaration(context, style, word.view());
        else if (isColorValue(word.text, word.length))
            addDeclaration(context, colour, word.view());
        else
            context.dropped(DropReason::ShorthandWord, row.id, word.view());
    }
}

void expandBoxSides(DeclarationContext &context, const SideProperties &names, std::string_view value) {
    // The words as splitWords makes them, left where they are in the value.
    std::string_view unquoted = value;
    if (unquoted.size() >= 2 && isQuote(unquoted.front()) && isQuote(unquoted.back()))
        unquoted = unquoted.substr(1, unquoted.size() - 2);
    SideValues sides;
    // The views point into value, which must outlive the writeSides call.
    forEachWord(unquoted, [&](std::string_view word) { sides.add(word); });
    if (sides.count > 4)
        context.dropped(DropReason::TooManyValues, names[0], value);
    writeSides(context, names, sides.values, sides.count);
}

// isValidValue accepts any text for TextDecoration, so the words are filtered here. "underline
// blink line-through" is joined as "underline line-through ", and if no word is kept nothing is
// written.
void expandTextDecoration(DeclarationContext &context, std::string_view value) {
    WordList &words = context.words;
    splitWords(value, words);
    std::string &result = context.joined;
    result.clear();
    for (Word &word : words) {
        const std::string_view text = word.view();
        if (text == "line-through" || text == "underline" || text == "none") {
            result.append(text);
            result.push_back(' ');
        } else {
            context.dropped(DropReason::ShorthandWord, "text-decoration", text);
        }
    }
    if (!result.empty())
        addDeclaration(context, P::TextDecoration, result); // the trailing space comes off there
}

void expandListStyle(DeclarationContext &context, std::string_view value) {
    const KeywordSet &positions = propertyRow(P::ListStylePosition).test.keywords;
    const KeywordSet &types = propertyRow(P::ListStyleType).test.keywords;
    WordList &words = context.words;
    splitWords(value, words);
    for (Word &word : words) {
        const std::string_view text = word.view();
        const ValueId keyword = valueIdOf(text);
        if (positions.contains(keyword))
            addDeclaration(context, P::ListStylePosition, text);
        else if (types.contains(keyword) && keyword != ValueId::NoneKeyword) // "none" is no type here
            addDeclaration(context, P::ListStyleType, text);
        else if (text.starts_with("url("))
            addDeclaration(context, P::ListStyleImage, text); // rejected by its value test
        else
            context.dropped(DropReason::ShorthandWord, "list-style", text);
    }
}

void expandBackground(DeclarationContext &context, std::string_view value) {
    WordList &words = context.words;
    splitWords(value, words);
    bool written = false;
    for (Word &word : words) {
        // Only the first colour counts. Once it is written the colour test is skipped, so later
        // words are reported unaltered, while a word before it may be reported lowered: "URL(A)
        // red" reports "url(a)".
        if (!written && isColorValue(word.text, word.length)) {
            addDeclaration(context, P::BackgroundColor, word.view());
            written = true;
        } else {
            context.dropped(DropReason::ShorthandWord, "background", word.view());
        }
    }
}

} // namespace orvo
