// Generic font families and border-width keywords: constant tables.
#include "tables/font_tables.h"

#include "model/ascii_case.h"

namespace orvo {
namespace {

struct GenericFamily {
    std::string_view family;
    const char *face;
};

constexpr GenericFamily genericFamilies[] = {
    {"serif", "Times New Roman"}, {"sans-serif", "Arial"},      {"cursive", "Comic Sans MS"},
    {"fantasy", "Impact"},        {"monospace", "Courier New"},
};

// In order: a keyword's width is 2 pixels per position, from 2.
constexpr std::string_view borderWidthKeywords[] = {"thin", "medium", "thick"};

} // namespace

const char *faceForGenericFamily(std::string_view name)
{
    for (const GenericFamily &generic : genericFamilies)
        if (generic.family == name)
            return generic.face;
    return nullptr;
}

int borderWidthOf(std::string_view text)
{
    // Comparing with letters lowered on the fly is the same as lowering a copy.
    int position = 0;
    for (std::string_view keyword : borderWidthKeywords) {
        if (equalsLowerAscii(text, keyword))
            return 2 * position + 2;
        ++position;
    }
    return 0;
}

} // namespace orvo
