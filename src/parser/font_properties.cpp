#include "parser/font_properties.h"

#include <algorithm>

#include "model/ascii_case.h"
#include "model/keywords.h"
#include "model/property_rows.h"
#include "parser/declaration_parser.h"
#include "parser/text_classes.h"

namespace orvo {

namespace {

// "inherit", "initial", "unset", "revert" and "revert-layer", in any case:
// words that give every property its value from elsewhere, never the name of
// a face.
bool isCssWideKeyword(std::string_view name) {
    for (std::string_view keyword : {"inherit", "initial", "unset", "revert", "revert-layer"})
        if (equalsLowerAscii(name, keyword))
            return true;
    return false;
}

} // namespace

void addFontFamily(DeclarationContext &context, std::string_view value) {
    const std::size_t firstNonSpace = value.find_first_not_of(' ');
    if (firstNonSpace == std::string_view::npos) {
        context.dropped(DropReason::InvalidValue, "font-family", value);
        return;
    }

    // The very first byte decides: a quote names the byte that closes the
    // name, anything else reads up to the first comma.
    std::size_t start = firstNonSpace;
    char stop = ',';
    if (value[0] == '\'' || value[0] == '"') {
        stop = value[0];
        start = 1;
    }
    while (start < value.size() && value[start] == ' ')
        ++start;
    std::size_t end = value.find(stop, start);
    if (end == std::string_view::npos)
        end = value.size();
    std::string_view name = value.substr(start, end - start);
    while (!name.empty() && isBlankByte(name.back()))
        name.remove_suffix(1);

    // A quoted name is a name whatever it says; an unquoted keyword is none.
    if (name.empty() || (stop == ',' && isCssWideKeyword(name)))
        context.dropped(DropReason::InvalidValue, "font-family", value);
    else
        addDeclaration(context, PropertyId::FontFamily, name);
}

namespace {

// The family text of the word at offset `at` of the value, as written: for a
// word that opens with a quote, the value from after that quote up to the
// next equal quote (across later words) or to the end; else the word itself.
std::string_view familyText(std::string_view value, std::size_t at, std::size_t length) {
    if (at >= value.size())
        return {};
    const char first = value[at];
    if (first != '"' && first != '\'')
        return value.substr(at, length);
    std::size_t close = value.find(first, at + 1);
    if (close == std::string_view::npos)
        close = value.size();
    return value.substr(at + 1, close - at - 1);
}

// The property of the font shorthand that a keyword word is written to:
// font-style, font-variant or font-weight, the first whose test takes it.
PropertyId keywordProperty(ValueId keyword) {
    for (const PropertyId id : {PropertyId::FontStyle, PropertyId::FontVariant, PropertyId::FontWeight})
        if (propertyRow(id).test.keywords.contains(keyword))
            return id;
    return PropertyId::None;
}

} // namespace

void expandFont(DeclarationContext &context, std::string_view value) {
    WordList &words = context.words;
    words.cut(value); // quotes stay: a quoted family is found in the value below
    bool familyWritten = false;

    for (Word &word : words) {
        const std::size_t at = words.offsetOf(word);
        const std::size_t writtenLength = word.length;
        // Bytes above 127 belong to the family only: every other word is
        // judged, and stored, without them ("12pt" and a no-break space is a
        // size). A word made of them alone can only be a family.
        word.length = static_cast<std::size_t>(
            std::remove_if(word.text, word.text + word.length,
                           [](char c) { return static_cast<unsigned char>(c) > 127; }) -
            word.text);
        const bool onlyHighBytes = word.length == 0 && writtenLength != 0;
        lowerAsciiInto(word.view(), word.text);
        const std::string_view text = word.view();
        // A keyword goes to the first of these whose test takes it ("normal"
        // to font-style).
        const ValueId keyword = valueIdOf(text);
        if (const PropertyId single = keywordProperty(keyword); single != PropertyId::None) {
            addDeclaration(context, single, text);
            continue;
        }

        if (!onlyHighBytes && (isDigitString(text) || isLengthValue(text))) {
            if (const std::size_t slash = text.find('/'); slash != std::string_view::npos) {
                addDeclaration(context, PropertyId::FontSize, text.substr(0, slash));
                addDeclaration(context, PropertyId::LineHeight, text.substr(slash + 1));
            } else {
                addDeclaration(context, PropertyId::FontSize, text);
            }
        } else if (!familyWritten) {
            addFontFamily(context, familyText(value, at, writtenLength));
            familyWritten = true; // also when that wrote nothing
        } else {
            context.dropped(DropReason::ShorthandWord, "font", text);
        }
    }
}

} // namespace orvo
