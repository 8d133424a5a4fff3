// Generic font families and border-width keywords: constant tables.
#include "tables/font_tables.h"

#include <algorithm>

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

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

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
        if (text.size() == keyword.size() &&
            std::equal(text.begin(), text.end(), keyword.begin(),
                       [](char a, char b) { return lowerAscii(a) == b; }))
            return 2 * position + 2;
        ++position;
    }
    return 0;
}

} // namespace orvo
