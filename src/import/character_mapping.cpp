#include "import/character_mapping.h"

#include <algorithm>
#include <cstring>

#include "import/ansi_text.h"
#include "import/lengths.h"
#include "model/property_rows.h"
#include "tables/colours.h"
#include "tables/font_tables.h"

namespace orvo {
namespace {

void mapFontFamily(MappingContext &context)
{
    const std::string_view family = context.value(PropertyId::FontFamily);
    if (family.empty())
        return;
    // The first family only; blanks around it stay part of the name.
    const std::string_view first = family.substr(0, family.find(','));
    // A null result means the name is not a generic family, so it is used as written: "Arial,
    // serif" stores "Arial".
    const char *face = faceForGenericFamily(first);
    setFontName(context, face ? std::string_view(face) : first);
}

void mapFontSize(MappingContext &context)
{
    const std::string_view text = context.value(PropertyId::FontSize);
    if (text.empty())
        return;
    const LengthValue length = parseLength(text);
    auto &header = context.header();
    // For example, 12pt is 240 twips and is stored as -240. A size that truncates to 0 twips, such
    // as 0.04pt, sets neither field nor flag.
    if (isAbsolute(length.unit)) {
        // Stored negative; the 64-bit negation cannot overflow.
        const long long size = -static_cast<long long>(toTwips(length.number, length.unit));
        if (size != 0) {
            header.fontSize = static_cast<std::int16_t>(static_cast<std::uint16_t>(size));
            header.charValidFlags |= ORVO_CHAR_FONT_SIZE;
        }
    } else if (length.unit == LengthUnit::Em || length.unit == LengthUnit::Percent) {
        if (length.number != 0) {
            // Both units end up as whole percents, truncated toward zero: 1.5em and 150% both give
            // 150.
            const double percent = length.unit == LengthUnit::Em ? length.number * 100 : length.number;
            context.record.appendMeasure(ORVO_ATTR_FONT_SIZE_RELATIVE, ORVO_CODE_PERCENT, truncToInt32(percent));
        }
    }
}

void mapFontWeight(MappingContext &context)
{
    std::uint16_t weight;
    // Only two weights are stored, so 600 becomes 700 and 500 becomes 400. The relative keywords
    // get fixed weights too, whatever the parent's weight is. Any other keyword returns before the
    // flag is set, which also keeps weight from being read unset.
    switch (context.keyword(PropertyId::FontWeight)) {
    case ValueId::Bold:
    case ValueId::Bolder:
    case ValueId::N600:
    case ValueId::N700:
    case ValueId::N800:
    case ValueId::N900:
        weight = 700;
        break;
    case ValueId::Normal:
    case ValueId::Lighter:
    case ValueId::Light:
    case ValueId::N100:
    case ValueId::N200:
    case ValueId::N300:
    case ValueId::N400:
    case ValueId::N500:
        weight = 400;
        break;
    default:
        return;
    }
    context.header().fontWeight = weight;
    context.header().charValidFlags |= ORVO_CHAR_FONT_WEIGHT;
}

void mapFontStyle(MappingContext &context)
{
    const ValueId style = context.keyword(PropertyId::FontStyle);
    // Other keywords, oblique among them, store nothing.
    if (style != ValueId::Italic && style != ValueId::Normal)
        return;
    context.header().italic = style == ValueId::Italic ? 1 : 0;
    context.header().charValidFlags |= ORVO_CHAR_ITALIC;
}

void mapTextDecoration(MappingContext &context)
{
    std::string_view rest = context.value(PropertyId::TextDecoration);
    auto &header = context.header();
    // Words apply from left to right, so order matters: "underline none" ends with both fields 0,
    // while "none underline" ends with underline 1 and strikeout 0. Unknown words are skipped, and
    // the comparison is case-sensitive.
    while (!rest.empty()) {
        const std::size_t start = rest.find_first_not_of(' ');
        if (start == std::string_view::npos)
            break;
        rest.remove_prefix(start);
        const std::string_view word = rest.substr(0, rest.find(' '));
        rest.remove_prefix(word.size());
        if (word == "none") {
            header.underline = 0;
            header.strikeout = 0;
            header.charValidFlags |= ORVO_CHAR_UNDERLINE | ORVO_CHAR_STRIKEOUT;
        } else if (word == "underline") {
            header.underline = 1;
            header.charValidFlags |= ORVO_CHAR_UNDERLINE;
        } else if (word == "line-through") {
            header.strikeout = 1;
            header.charValidFlags |= ORVO_CHAR_STRIKEOUT;
        }
    }
}

// Every property the character formatting reads; each needs a value that is
// not empty to reach the record, and most styles set none of them.
constexpr PropertySet characterProperties = propertiesMappedBy(ImportGroup::Character);

} // namespace

// Writes colour only when it returns true; callers pass an uninitialised variable and must test
// the result first.
bool readColour(MappingContext &context, PropertyId property, std::uint32_t &colour)
{
    const std::string_view text = context.value(property);
    if (text.empty())
        return false;
    const ColourValue value = parseColour(text);
    if (value == noColour)
        return false;
    colour = static_cast<std::uint32_t>(value);
    return true;
}

void setFontName(MappingContext &context, std::string_view face)
{
    auto &header = context.header();
    std::memset(header.fontName, 0, sizeof header.fontName);
    // The cut is made by bytes, so a longer name may end in the middle of a multi-byte character.
    std::memcpy(header.fontName, face.data(), std::min(face.size(), sizeof header.fontName));

    // Only the first 32 units of the conversion are kept. Each unit comes
    // from at least one byte and no character takes more than four, so a
    // terminated prefix of 128 bytes converts to the same first 32 units.
    constexpr std::size_t prefixBytes = 128;
    char prefix[prefixBytes + 1];
    const std::size_t taken = std::min(face.size(), prefixBytes);
    std::memcpy(prefix, face.data(), taken);
    prefix[taken] = '\0';
    char16_t wide[2 * prefixBytes + 2];
    bool asciiOnly;
    int units = ansiToWideTerminated(prefix, taken, wide, static_cast<int>(std::size(wide)), asciiOnly);
    // A failed conversion leaves the wide name all zeros, but the ANSI name and the flag are still
    // set.
    if (units < 0)
        units = 0;
    std::memset(header.fontNameWide, 0, sizeof header.fontNameWide);
    std::memcpy(header.fontNameWide, wide,
                std::min<std::size_t>(static_cast<std::size_t>(units), std::size(header.fontNameWide)) * sizeof(char16_t));
    header.charValidFlags |= ORVO_CHAR_FONT_NAME;
}

void mapCharacterFormatting(MappingContext &context)
{
    // A property newly read below must also be added to characterProperties, or a style that sets
    // only that property is skipped here.
    if (!context.anyGiven(characterProperties))
        return;
    auto &header = context.header();
    mapFontFamily(context);
    mapFontSize(context);
    mapFontWeight(context);
    mapFontStyle(context);
    mapTextDecoration(context);
    std::uint32_t colour;
    if (readColour(context, PropertyId::Color, colour)) {
        header.textColor = colour;
        header.charValidFlags |= ORVO_CHAR_TEXT_COLOR;
    }
    if (readColour(context, PropertyId::BackgroundColor, colour)) {
        header.backColor = colour;
        header.charValidFlags |= ORVO_CHAR_BACK_COLOR;
    }
}

} // namespace orvo
