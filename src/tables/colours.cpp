// The named-colour table and colour text parsing.
#include "tables/colours.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "filter/platform/platform.h"
#include "model/ascii_case.h"

namespace orvo {
namespace {

struct ColourKeyword {
    std::string_view name;
    const char *text;
};

// The CSS colour keywords with the colour texts this filter has always used
// (mediumpurple and palevioletred differ from later CSS lists).
constexpr ColourKeyword colourKeywords[] = {
    {"aliceblue", "#f0f8ff"},
    {"antiquewhite", "#faebd7"},
    {"aqua", "#00ffff"},
    {"aquamarine", "#7fffd4"},
    {"azure", "#f0ffff"},
    {"beige", "#f5f5dc"},
    {"bisque", "#ffe4c4"},
    {"black", "#000000"},
    {"blanchedalmond", "#ffebcd"},
    {"blue", "#0000ff"},
    {"blueviolet", "#8a2be2"},
    {"brown", "#a52a2a"},
    {"burlywood", "#deb887"},
    {"cadetblue", "#5f9ea0"},
    {"chartreuse", "#7fff00"},
    {"chocolate", "#d2691e"},
    {"coral", "#ff7f50"},
    {"cornflowerblue", "#6495ed"},
    {"cornsilk", "#fff8dc"},
    {"crimson", "#dc143c"},
    {"cyan", "#00ffff"},
    {"darkblue", "#00008b"},
    {"darkcyan", "#008b8b"},
    {"darkgoldenrod", "#b8860b"},
    {"darkgray", "#a9a9a9"},
    {"darkgreen", "#006400"},
    {"darkgrey", "#a9a9a9"},
    {"darkkhaki", "#bdb76b"},
    {"darkmagenta", "#8b008b"},
    {"darkolivegreen", "#556b2f"},
    {"darkorange", "#ff8c00"},
    {"darkorchid", "#9932cc"},
    {"darkred", "#8b0000"},
    {"darksalmon", "#e9967a"},
    {"darkseagreen", "#8fbc8f"},
    {"darkslateblue", "#483d8b"},
    {"darkslategray", "#2f4f4f"},
    {"darkslategrey", "#2f4f4f"},
    {"darkturquoise", "#00ced1"},
    {"darkviolet", "#9400d3"},
    {"deeppink", "#ff1493"},
    {"deepskyblue", "#00bfff"},
    {"dimgray", "#696969"},
    {"dimgrey", "#696969"},
    {"dodgerblue", "#1e90ff"},
    {"firebrick", "#b22222"},
    {"floralwhite", "#fffaf0"},
    {"forestgreen", "#228b22"},
    {"fuchsia", "#ff00ff"},
    {"gainsboro", "#dcdcdc"},
    {"ghostwhite", "#f8f8ff"},
    {"gold", "#ffd700"},
    {"goldenrod", "#daa520"},
    {"gray", "#808080"},
    {"green", "#008000"},
    {"greenyellow", "#adff2f"},
    {"grey", "#808080"},
    {"honeydew", "#f0fff0"},
    {"hotpink", "#ff69b4"},
    {"indianred", "#cd5c5c"},
    {"indigo", "#4b0082"},
    {"ivory", "#fffff0"},
    {"khaki", "#f0e68c"},
    {"lavender", "#e6e6fa"},
    {"lavenderblush", "#fff0f5"},
    {"lawngreen", "#7cfc00"},
    {"lemonchiffon", "#fffacd"},
    {"lightblue", "#add8e6"},
    {"lightcoral", "#f08080"},
    {"lightcyan", "#e0ffff"},
    {"lightgoldenrodyellow", "#fafad2"},
    {"lightgray", "#d3d3d3"},
    {"lightgreen", "#90ee90"},
    {"lightgrey", "#d3d3d3"},
    {"lightpink", "#ffb6c1"},
    {"lightsalmon", "#ffa07a"},
    {"lightseagreen", "#20b2aa"},
    {"lightskyblue", "#87cefa"},
    {"lightslategray", "#778899"},
    {"lightslategrey", "#778899"},
    {"lightsteelblue", "#b0c4de"},
    {"lightyellow", "#ffffe0"},
    {"lime", "#00ff00"},
    {"limegreen", "#32cd32"},
    {"linen", "#faf0e6"},
    {"magenta", "#ff00ff"},
    {"maroon", "#800000"},
    {"mediumaquamarine", "#66cdaa"},
    {"mediumblue", "#0000cd"},
    {"mediumorchid", "#ba55d3"},
    {"mediumpurple", "#9370d8"},
    {"mediumseagreen", "#3cb371"},
    {"mediumslateblue", "#7b68ee"},
    {"mediumspringgreen", "#00fa9a"},
    {"mediumturquoise", "#48d1cc"},
    {"mediumvioletred", "#c71585"},
    {"midnightblue", "#191970"},
    {"mintcream", "#f5fffa"},
    {"mistyrose", "#ffe4e1"},
    {"moccasin", "#ffe4b5"},
    {"navajowhite", "#ffdead"},
    {"navy", "#000080"},
    {"oldlace", "#fdf5e6"},
    {"olive", "#808000"},
    {"olivedrab", "#6b8e23"},
    {"orange", "#ffa500"},
    {"orangered", "#ff4500"},
    {"orchid", "#da70d6"},
    {"palegoldenrod", "#eee8aa"},
    {"palegreen", "#98fb98"},
    {"paleturquoise", "#afeeee"},
    {"palevioletred", "#d87093"},
    {"papayawhip", "#ffefd5"},
    {"peachpuff", "#ffdab9"},
    {"peru", "#cd853f"},
    {"pink", "#ffc0cb"},
    {"plum", "#dda0dd"},
    {"powderblue", "#b0e0e6"},
    {"purple", "#800080"},
    {"red", "#ff0000"},
    {"rosybrown", "#bc8f8f"},
    {"royalblue", "#4169e1"},
    {"saddlebrown", "#8b4513"},
    {"salmon", "#fa8072"},
    {"sandybrown", "#f4a460"},
    {"seagreen", "#2e8b57"},
    {"seashell", "#fff5ee"},
    {"sienna", "#a0522d"},
    {"silver", "#c0c0c0"},
    {"skyblue", "#87ceeb"},
    {"slateblue", "#6a5acd"},
    {"slategray", "#708090"},
    {"slategrey", "#708090"},
    {"snow", "#fffafa"},
    {"springgreen", "#00ff7f"},
    {"steelblue", "#4682b4"},
    {"tan", "#d2b48c"},
    {"teal", "#008080"},
    {"thistle", "#d8bfd8"},
    {"tomato", "#ff6347"},
    {"turquoise", "#40e0d0"},
    {"violet", "#ee82ee"},
    {"wheat", "#f5deb3"},
    {"white", "#ffffff"},
    {"whitesmoke", "#f5f5f5"},
    {"yellow", "#ffff00"},
    {"yellowgreen", "#9acd32"},
};

struct SystemColourName {
    std::string_view name;
    int index; // GetSysColor index
};

constexpr SystemColourName systemColourNames[] = {
    {"activeborder", 10},
    {"activecaption", 2},
    {"appworkspace", 12},
    {"background", 1},
    {"buttonface", 15},
    {"buttonhighlight", 20},
    {"buttontext", 18},
    {"captiontext", 9},
    {"greytext", 17},
    {"highlight", 13},
    {"highlighttext", 14},
    {"inactiveborder", 11},
    {"inactivecaption", 3},
    {"infobackground", 24},
    {"infotext", 23},
    {"menu", 4},
    {"menutext", 7},
    {"scrollbar", 0},
    {"threeddarkshadow", 21},
    {"threedface", 15},
    {"threedhighlight", 20},
    {"threedlightshadow", 22},
    {"threedshadow", 16},
    {"window", 5},
    {"windowframe", 6},
    {"windowtext", 8},
};

constexpr std::size_t namedColourCount = std::size(colourKeywords) + std::size(systemColourNames);
static_assert(std::size(colourKeywords) == 147);
static_assert(std::size(systemColourNames) == 26);

// Shortest colour names: "red" and "tan"; longest: "lightgoldenrodyellow"
// (shortestColourName and longestColourName in the header).

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The value of each byte as a hexadecimal digit, or -1: one lookup per
// digit of a "#rrggbb" text.
constexpr auto hexDigitValues = [] {
    std::array<std::int8_t, 256> values{};
    for (int c = 0; c < 256; ++c) {
        if (c >= '0' && c <= '9')
            values[c] = static_cast<std::int8_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            values[c] = static_cast<std::int8_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            values[c] = static_cast<std::int8_t>(c - 'A' + 10);
        else
            values[c] = -1;
    }
    return values;
}();

int hexDigitValue(char c) { return hexDigitValues[static_cast<unsigned char>(c)]; }

// Name -> "#rrggbb". Built once when the library is loaded: the system
// colours are those current at that moment. Names are found through an open
// hash index with over five times as many slots as names: most values that
// are tested for a colour are no name at all, and those end on an empty slot
// or after one comparison, where a bisection would take eight.
class NamedColourTable {
public:
    NamedColourTable()
    {
        std::size_t n = 0;
        for (const ColourKeyword &keyword : colourKeywords) {
            entries_[n].name = keyword.name;
            std::copy_n(keyword.text, 8, entries_[n].text.begin());
            ++n;
        }
        for (const SystemColourName &system : systemColourNames) {
            entries_[n].name = system.name;
            const std::string text = systemColourText(system.index);
            std::copy_n(text.c_str(), 8, entries_[n].text.begin());
            ++n;
        }
        for (std::size_t i = 0; i < n; ++i) {
            std::size_t slot = slotOf(entries_[i].name);
            while (slots_[slot] != 0)
                slot = (slot + 1) % slotCount;
            slots_[slot] = static_cast<std::uint8_t>(i + 1);
        }
    }

    const char *find(std::string_view name) const
    {
        if (name.size() < shortestColourName || name.size() > longestColourName)
            return nullptr;
        for (std::size_t slot = slotOf(name); slots_[slot] != 0; slot = (slot + 1) % slotCount) {
            const Entry &entry = entries_[slots_[slot] - 1];
            if (entry.name == name)
                return entry.text.data();
        }
        return nullptr;
    }

private:
    static constexpr std::size_t slotCount = 1024;
    static_assert(namedColourCount < 255 && 4 * namedColourCount <= slotCount);

    // FNV-1a over the name's bytes.
    static std::size_t slotOf(std::string_view name)
    {
        std::uint32_t hash = 2166136261u;
        for (const char c : name)
            hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
        return (hash ^ (hash >> 16)) % slotCount;
    }

    struct Entry {
        std::string_view name;
        std::array<char, 8> text{}; // "#rrggbb" and its terminator
    };
    std::array<Entry, namedColourCount> entries_{};
    std::array<std::uint8_t, slotCount> slots_{}; // index + 1 into entries_, 0 for an empty slot
};

const NamedColourTable namedColours;

// "#" and six characters. The six are read as strtol reads base 16: leading
// white space, an optional sign, an optional 0x, then hex digits up to the
// first other character (none gives 0). Six characters cannot overflow.
// 0x00BBGGRR from 0xRRGGBB.
ColourValue fromRgb(std::uint32_t number)
{
    const std::uint32_t red = (number >> 16) & 0xFF;
    const std::uint32_t green = (number >> 8) & 0xFF;
    const std::uint32_t blue = number & 0xFF;
    return static_cast<ColourValue>(red | green << 8 | blue << 16);
}

ColourValue parseHashSix(std::string_view text)
{
    const std::string_view digits = text.substr(1, 6);
    // Six hexadecimal digits, as nearly every such text is: read at once.
    if (digits.size() == 6) {
        const int d0 = hexDigitValue(digits[0]), d1 = hexDigitValue(digits[1]), d2 = hexDigitValue(digits[2]);
        const int d3 = hexDigitValue(digits[3]), d4 = hexDigitValue(digits[4]), d5 = hexDigitValue(digits[5]);
        if ((d0 | d1 | d2 | d3 | d4 | d5) >= 0) // no -1 among them
            return fromRgb(static_cast<std::uint32_t>(d0 << 20 | d1 << 16 | d2 << 12 | d3 << 8 | d4 << 4 | d5));
    }
    std::size_t i = 0;
    while (i < digits.size() && isSpace(digits[i]))
        ++i;
    bool negative = false;
    if (i < digits.size() && (digits[i] == '+' || digits[i] == '-')) {
        negative = digits[i] == '-';
        ++i;
    }
    // strtol takes "0x" only before a hex digit; otherwise it reads the 0
    // alone. Both give the same number, since nothing after it would count.
    if (i + 1 < digits.size() && digits[i] == '0' && (digits[i + 1] == 'x' || digits[i + 1] == 'X'))
        i += 2;
    std::uint32_t number = 0;
    for (; i < digits.size(); ++i) {
        const int value = hexDigitValue(digits[i]);
        if (value < 0)
            break;
        number = number * 16 + static_cast<std::uint32_t>(value);
    }
    if (negative)
        number = 0u - number; // the bits of the negated 32-bit number
    return fromRgb(number);
}

ColourValue parseHash(std::string_view text)
{
    if (text.size() == 7)
        return parseHashSix(text);
    if (text.size() == 4) {
        const char doubled[7] = {'#', text[1], text[1], text[2], text[2], text[3], text[3]};
        return parseHashSix(std::string_view(doubled, sizeof doubled));
    }
    return noColour;
}

// The components of "rgb(" r, g, b; text starts after the parenthesis.
// Digit runs of any length are read without overflow: the integer part stops
// growing at a bound far above anything that does not clamp to 255, and
// fraction digits beyond twelve places are ignored, which cannot change the
// rounded result.
ColourValue parseRgbComponents(std::string_view text)
{
    constexpr std::uint64_t bound = 1'000'000'000'000; // 10^12
    std::size_t i = 0;
    const std::size_t n = text.size();
    bool percent = false;
    std::uint32_t components[3] = {};

    for (int c = 0; c < 3; ++c) {
        std::uint64_t value = 0;
        std::uint64_t divisor = 100;
        bool huge = false;

        while (i < n && isSpace(text[i]))
            ++i;
        if (i >= n || !isDigit(text[i]))
            return noColour; // also a sign
        for (; i < n && isDigit(text[i]); ++i) {
            if (value < bound)
                value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
            else
                huge = true;
        }
        if (i >= n)
            return noColour; // the text must go on after every number

        if (text[i] == '.') {
            if (c == 0)
                percent = true;
            else if (!percent)
                return noColour;
            ++i;
            if (i >= n || !isDigit(text[i]))
                return noColour;
            for (; i < n && isDigit(text[i]); ++i) {
                if (value < bound && divisor < bound) {
                    value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
                    divisor *= 10;
                }
            }
            if (i >= n)
                return noColour;
        }
        if (text[i] == '%') {
            if (c == 0)
                percent = true;
            else if (!percent)
                return noColour;
            ++i;
        }

        // Once the first component is a percentage (or has a fraction), all
        // three are scaled, "%" or not.
        if (percent && !huge)
            value = (value * 255 + divisor / 2) / divisor;
        components[c] = (huge || value > 255) ? 255u : static_cast<std::uint32_t>(value);

        if (c < 2) {
            while (i < n && isSpace(text[i]))
                ++i;
            if (i >= n || text[i] != ',')
                return noColour;
            ++i;
        }
    }
    // Whatever follows the third component (normally ")") is not examined.
    return static_cast<ColourValue>(components[0] | components[1] << 8 | components[2] << 16);
}

} // namespace

const char *findNamedColour(std::string_view lowerName) { return namedColours.find(lowerName); }

ColourValue parseColour(std::string_view text)
{
    if (text.data() == nullptr)
        return noColour;
    // Trailing white space goes; leading white space makes the text unreadable.
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    if (text.empty())
        return noColour;

    if (text.front() == '#')
        return parseHash(text);

    if (text.size() <= longestColourName) {
        char lowered[longestColourName];
        std::transform(text.begin(), text.end(), lowered, lowerAsciiByte);
        if (const char *stored = findNamedColour(std::string_view(lowered, text.size())))
            return parseHash(stored);
    }

    if (text.size() >= 4 && lowerAsciiByte(text[0]) == 'r' && lowerAsciiByte(text[1]) == 'g' &&
        lowerAsciiByte(text[2]) == 'b' && text[3] == '(')
        return parseRgbComponents(text.substr(4));

    return noColour;
}

std::string systemColourText(int index)
{
    static constexpr char hex[] = "0123456789abcdef";
    const std::uint32_t colour = platform::systemColour(index);
    std::string text(7, '#');
    for (int byte = 0; byte < 3; ++byte) {
        const std::uint32_t part = (colour >> (8 * byte)) & 0xFF; // red, green, blue
        text[1 + 2 * byte] = hex[part >> 4];
        text[2 + 2 * byte] = hex[part & 0xF];
    }
    return text;
}

} // namespace orvo
