/*
 * Builds a table of styles whose fields follow from each style's position through small
 * remainders, so the same count gives the same block. generateStyleBlock adds the default style
 * first, then calls styleHeader for each further position, passing the position where the current
 * base chain began. The styles must be added in rising order, because parentIndex refers to them
 * by position.
 */
#include "generated_styles.h"

#include <algorithm>
#include <cstring>
#include <string>

#include <orvocss/host/style_block_builder.h>

namespace orvo::bench {

namespace {

const char *const fontNames[] = {"Arial", "Times New Roman", "Courier New", "Georgia", "Verdana"};

void setFont(OrvoStyleRecordHeader &h, const char *name)
{
    std::memset(h.fontName, 0, sizeof h.fontName);
    std::memset(h.fontNameWide, 0, sizeof h.fontNameWide);
    // The limit comes from fontName alone, so fontNameWide must have at least as many elements.
    const std::size_t n = std::min(std::strlen(name), sizeof h.fontName);
    std::memcpy(h.fontName, name, n);
    for (std::size_t i = 0; i < n; ++i)
        h.fontNameWide[i] = static_cast<unsigned char>(name[i]);
}

OrvoStyleRecordHeader styleHeader(std::size_t i, std::size_t chainStart)
{
    // Chains start at 2, 6, 10 and so on, which makes the second style of each chain the character
    // style: 7 is based on paragraph style 6, and 8 on 7.
    const bool character = i % 4 == 3;
    OrvoStyleRecordHeader h = host::StyleBlockBuilder::defaultHeader(character ? ORVO_KIND_CHARACTER
                                                                              : ORVO_KIND_PARAGRAPH);
    // A chain of up to four styles, each based on the one before it; the
    // first of a chain is based on the default style (position 1: no base).
    h.parentIndex = static_cast<std::uint16_t>(i == chainStart ? 1 : i - 1); // positions count from 1
    setFont(h, fontNames[(i / 3) % 5]);
    // Runs from -200 to -340 in steps of 20; position 9 gives -220.
    h.fontSize = static_cast<std::int16_t>(-(200 + 20 * (i % 8)));
    h.fontWeight = (i % 5 == 0) ? 700 : 400;
    h.italic = (i % 7 == 0);
    h.underline = (i % 11 == 0);
    // The multiplier is odd, so positions that differ within 24 bits keep different colours after
    // the mask.
    h.textColor = static_cast<std::uint32_t>((i * 2654435761u) & 0xFFFFFFu);
    h.backColor = (i % 6 == 0) ? 0x00F0F0F0u : ORVO_BACK_COLOR_UNSET;
    h.charValidFlags = ORVO_CHAR_FONT_NAME | ORVO_CHAR_FONT_SIZE | ORVO_CHAR_FONT_WEIGHT | ORVO_CHAR_ITALIC |
                       ORVO_CHAR_UNDERLINE | ORVO_CHAR_TEXT_COLOR | ((i % 6 == 0) ? ORVO_CHAR_BACK_COLOR : 0);
    if (!character) {
        // Only 0, 1 and 2 occur here, since a remainder of 3 makes a character style.
        h.paragraphFlags = static_cast<std::uint16_t>((i % 4) << ORVO_PARA_ALIGN_SHIFT);
        h.leftIndent = static_cast<std::int16_t>(360 * (i % 3));
        h.firstLineIndent = static_cast<std::int16_t>((i % 5 == 1) ? -360 : 0);
        h.spaceBefore = static_cast<std::int16_t>(120 * (i % 2));
        h.spaceAfter = 60;
        h.lineSpacing = (i % 3 == 0) ? 100 : (i % 3 == 1) ? 150 : (ORVO_LINE_SPACING_EXACT | 280);
        h.listType = ORVO_LIST_NONE;
        h.paraValidFlags = ORVO_PV_ALIGNMENT | ORVO_PV_LEFT_INDENT | ORVO_PV_FIRST_LINE_INDENT |
                           ORVO_PV_SPACE_BEFORE | ORVO_PV_SPACE_AFTER | ORVO_PV_LINE_SPACING;
    }
    return h;
}

} // namespace

std::vector<std::uint8_t> generateStyleBlock(std::size_t styles)
{
    // The count includes the default style, so 0 becomes a table of that style alone. The upper
    // limit also keeps every parent position within the 16 bits of parentIndex.
    styles = std::clamp<std::size_t>(styles, 1, 65535);
    host::StyleBlockBuilder builder;
    OrvoStyleRecordHeader normal = host::StyleBlockBuilder::defaultHeader(ORVO_KIND_PARAGRAPH);
    setFont(normal, "Arial");
    normal.fontSize = -240;
    normal.fontWeight = 400;
    normal.textColor = 0;
    normal.charValidFlags = ORVO_CHAR_FONT_NAME | ORVO_CHAR_FONT_SIZE | ORVO_CHAR_FONT_WEIGHT;
    builder.add(normal, u"[Normal]");

    std::size_t chainStart = 2;
    for (std::size_t i = 2; i <= styles; ++i) {
        if ((i - 2) % 4 == 0)
            chainStart = i;
        const std::string name = (i % 4 == 3 ? "Emphasis " : i % 4 == 0 ? "Heading " : "Body Text ") +
                                 std::to_string(i);
        // Copying char by char into UTF-16 is enough because the names are plain ASCII.
        const std::u16string wide(name.begin(), name.end());
        builder.add(styleHeader(i, chainStart), wide);
    }
    return builder.build();
}

} // namespace orvo::bench
