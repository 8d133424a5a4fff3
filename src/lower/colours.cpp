#include "colours.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "ascii_text.h"

namespace orvocss::lower {

namespace {

struct NamedColour {
    std::string_view name;
    std::uint32_t rgb;   // 0xrrggbb
    bool filterKnowsIt;  // the filter has the name with this value
};

// The named colours of CSS Color 4, sorted by name. The filter's table
// lacks rebeccapurple and gives mediumpurple and palevioletred other
// values, so those three are written as "#rrggbb".
constexpr NamedColour namedColours[] = {
    {"aliceblue", 0xf0f8ff, true},
    {"antiquewhite", 0xfaebd7, true},
    {"aqua", 0x00ffff, true},
    {"aquamarine", 0x7fffd4, true},
    {"azure", 0xf0ffff, true},
    {"beige", 0xf5f5dc, true},
    {"bisque", 0xffe4c4, true},
    {"black", 0x000000, true},
    {"blanchedalmond", 0xffebcd, true},
    {"blue", 0x0000ff, true},
    {"blueviolet", 0x8a2be2, true},
    {"brown", 0xa52a2a, true},
    {"burlywood", 0xdeb887, true},
    {"cadetblue", 0x5f9ea0, true},
    {"chartreuse", 0x7fff00, true},
    {"chocolate", 0xd2691e, true},
    {"coral", 0xff7f50, true},
    {"cornflowerblue", 0x6495ed, true},
    {"cornsilk", 0xfff8dc, true},
    {"crimson", 0xdc143c, true},
    {"cyan", 0x00ffff, true},
    {"darkblue", 0x00008b, true},
    {"darkcyan", 0x008b8b, true},
    {"darkgoldenrod", 0xb8860b, true},
    {"darkgray", 0xa9a9a9, true},
    {"darkgreen", 0x006400, true},
    {"darkgrey", 0xa9a9a9, true},
    {"darkkhaki", 0xbdb76b, true},
    {"darkmagenta", 0x8b008b, true},
    {"darkolivegreen", 0x556b2f, true},
    {"darkorange", 0xff8c00, true},
    {"darkorchid", 0x9932cc, true},
    {"darkred", 0x8b0000, true},
    {"darksalmon", 0xe9967a, true},
    {"darkseagreen", 0x8fbc8f, true},
    {"darkslateblue", 0x483d8b, true},
    {"darkslategray", 0x2f4f4f, true},
    {"darkslategrey", 0x2f4f4f, true},
    {"darkturquoise", 0x00ced1, true},
    {"darkviolet", 0x9400d3, true},
    {"deeppink", 0xff1493, true},
    {"deepskyblue", 0x00bfff, true},
    {"dimgray", 0x696969, true},
    {"dimgrey", 0x696969, true},
    {"dodgerblue", 0x1e90ff, true},
    {"firebrick", 0xb22222, true},
    {"floralwhite", 0xfffaf0, true},
    {"forestgreen", 0x228b22, true},
    {"fuchsia", 0xff00ff, true},
    {"gainsboro", 0xdcdcdc, true},
    {"ghostwhite", 0xf8f8ff, true},
    {"gold", 0xffd700, true},
    {"goldenrod", 0xdaa520, true},
    {"gray", 0x808080, true},
    {"green", 0x008000, true},
    {"greenyellow", 0xadff2f, true},
    {"grey", 0x808080, true},
    {"honeydew", 0xf0fff0, true},
    {"hotpink", 0xff69b4, true},
    {"indianred", 0xcd5c5c, true},
    {"indigo", 0x4b0082, true},
    {"ivory", 0xfffff0, true},
    {"khaki", 0xf0e68c, true},
    {"lavender", 0xe6e6fa, true},
    {"lavenderblush", 0xfff0f5, true},
    {"lawngreen", 0x7cfc00, true},
    {"lemonchiffon", 0xfffacd, true},
    {"lightblue", 0xadd8e6, true},
    {"lightcoral", 0xf08080, true},
    {"lightcyan", 0xe0ffff, true},
    {"lightgoldenrodyellow", 0xfafad2, true},
    {"lightgray", 0xd3d3d3, true},
    {"lightgreen", 0x90ee90, true},
    {"lightgrey", 0xd3d3d3, true},
    {"lightpink", 0xffb6c1, true},
    {"lightsalmon", 0xffa07a, true},
    {"lightseagreen", 0x20b2aa, true},
    {"lightskyblue", 0x87cefa, true},
    {"lightslategray", 0x778899, true},
    {"lightslategrey", 0x778899, true},
    {"lightsteelblue", 0xb0c4de, true},
    {"lightyellow", 0xffffe0, true},
    {"lime", 0x00ff00, true},
    {"limegreen", 0x32cd32, true},
    {"linen", 0xfaf0e6, true},
    {"magenta", 0xff00ff, true},
    {"maroon", 0x800000, true},
    {"mediumaquamarine", 0x66cdaa, true},
    {"mediumblue", 0x0000cd, true},
    {"mediumorchid", 0xba55d3, true},
    {"mediumpurple", 0x9370db, false},
    {"mediumseagreen", 0x3cb371, true},
    {"mediumslateblue", 0x7b68ee, true},
    {"mediumspringgreen", 0x00fa9a, true},
    {"mediumturquoise", 0x48d1cc, true},
    {"mediumvioletred", 0xc71585, true},
    {"midnightblue", 0x191970, true},
    {"mintcream", 0xf5fffa, true},
    {"mistyrose", 0xffe4e1, true},
    {"moccasin", 0xffe4b5, true},
    {"navajowhite", 0xffdead, true},
    {"navy", 0x000080, true},
    {"oldlace", 0xfdf5e6, true},
    {"olive", 0x808000, true},
    {"olivedrab", 0x6b8e23, true},
    {"orange", 0xffa500, true},
    {"orangered", 0xff4500, true},
    {"orchid", 0xda70d6, true},
    {"palegoldenrod", 0xeee8aa, true},
    {"palegreen", 0x98fb98, true},
    {"paleturquoise", 0xafeeee, true},
    {"palevioletred", 0xdb7093, false},
    {"papayawhip", 0xffefd5, true},
    {"peachpuff", 0xffdab9, true},
    {"peru", 0xcd853f, true},
    {"pink", 0xffc0cb, true},
    {"plum", 0xdda0dd, true},
    {"powderblue", 0xb0e0e6, true},
    {"purple", 0x800080, true},
    {"rebeccapurple", 0x663399, false},
    {"red", 0xff0000, true},
    {"rosybrown", 0xbc8f8f, true},
    {"royalblue", 0x4169e1, true},
    {"saddlebrown", 0x8b4513, true},
    {"salmon", 0xfa8072, true},
    {"sandybrown", 0xf4a460, true},
    {"seagreen", 0x2e8b57, true},
    {"seashell", 0xfff5ee, true},
    {"sienna", 0xa0522d, true},
    {"silver", 0xc0c0c0, true},
    {"skyblue", 0x87ceeb, true},
    {"slateblue", 0x6a5acd, true},
    {"slategray", 0x708090, true},
    {"slategrey", 0x708090, true},
    {"snow", 0xfffafa, true},
    {"springgreen", 0x00ff7f, true},
    {"steelblue", 0x4682b4, true},
    {"tan", 0xd2b48c, true},
    {"teal", 0x008080, true},
    {"thistle", 0xd8bfd8, true},
    {"tomato", 0xff6347, true},
    {"turquoise", 0x40e0d0, true},
    {"violet", 0xee82ee, true},
    {"wheat", 0xf5deb3, true},
    {"white", 0xffffff, true},
    {"whitesmoke", 0xf5f5f5, true},
    {"yellow", 0xffff00, true},
    {"yellowgreen", 0x9acd32, true},
};

const NamedColour *findNamed(std::string_view lowerName) {
    const auto at = std::lower_bound(std::begin(namedColours), std::end(namedColours), lowerName,
                                     [](const NamedColour &c, std::string_view n) { return c.name < n; });
    return at != std::end(namedColours) && at->name == lowerName ? at : nullptr;
}

// System colours. The filter knows the CSS2 names (and reads the system's
// own colours for them); the names that CSS Color 4 added are given the
// CSS2 name of the same system colour, where there is one.
struct SystemColour {
    std::string_view name;
    std::string_view filterName; // empty: the filter has none
};
constexpr SystemColour systemColours[] = {
    {"accentcolor", {}},
    {"accentcolortext", {}},
    {"activeborder", "activeborder"},
    {"activecaption", "activecaption"},
    {"activetext", {}},
    {"appworkspace", "appworkspace"},
    {"background", "background"},
    {"buttonborder", {}},
    {"buttonface", "buttonface"},
    {"buttonhighlight", "buttonhighlight"},
    {"buttonshadow", "threedshadow"},
    {"buttontext", "buttontext"},
    {"canvas", "window"},
    {"canvastext", "windowtext"},
    {"captiontext", "captiontext"},
    {"field", "window"},
    {"fieldtext", "windowtext"},
    {"graytext", "greytext"},
    {"greytext", "greytext"},
    {"highlight", "highlight"},
    {"highlighttext", "highlighttext"},
    {"inactiveborder", "inactiveborder"},
    {"inactivecaption", "inactivecaption"},
    {"inactivecaptiontext", {}},
    {"infobackground", "infobackground"},
    {"infotext", "infotext"},
    {"linktext", {}},
    {"mark", {}},
    {"marktext", {}},
    {"menu", "menu"},
    {"menutext", "menutext"},
    {"scrollbar", "scrollbar"},
    {"selecteditem", "highlight"},
    {"selecteditemtext", "highlighttext"},
    {"threeddarkshadow", "threeddarkshadow"},
    {"threedface", "threedface"},
    {"threedhighlight", "threedhighlight"},
    {"threedlightshadow", "threedlightshadow"},
    {"threedshadow", "threedshadow"},
    {"visitedtext", {}},
    {"window", "window"},
    {"windowframe", "windowframe"},
    {"windowtext", "windowtext"},
};

const SystemColour *findSystem(std::string_view lowerName) {
    const auto at = std::lower_bound(std::begin(systemColours), std::end(systemColours), lowerName,
                                     [](const SystemColour &c, std::string_view n) { return c.name < n; });
    return at != std::end(systemColours) && at->name == lowerName ? at : nullptr;
}

Rgba fromRgb(std::uint32_t rgb) {
    return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, 1};
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    c = lowerAscii(c);
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool parseHex(std::string_view digits, Rgba &out) {
    const std::size_t n = digits.size();
    if (n != 3 && n != 4 && n != 6 && n != 8)
        return false;
    int v[8];
    for (std::size_t i = 0; i < n; ++i)
        if ((v[i] = hexDigit(digits[i])) < 0)
            return false;
    const bool shortForm = n <= 4;
    const auto channel = [&](int i) { return (shortForm ? v[i] * 17 : v[2 * i] * 16 + v[2 * i + 1]) / 255.0; };
    out = {channel(0), channel(1), channel(2), (n == 4 || n == 8) ? channel(3) : 1.0};
    return true;
}

struct Component {
    enum class Kind { Number, Percent, Angle, None };
    Kind kind = Kind::Number;
    double value = 0;
};

bool readComponent(const ComponentValue &v, const LengthContext &context, Component &out) {
    if (v.kind == ComponentValue::Kind::Function) {
        if (!isMathFunction(v.token.value))
            return false;
        Quantity q;
        std::string ignored;
        if (!foldMath(v, context, q, ignored))
            return false;
        if (q.kind == Quantity::Kind::Number)
            out = {Component::Kind::Number, q.number};
        else if (q.kind == Quantity::Kind::Angle)
            out = {Component::Kind::Angle, q.number};
        else if (!q.usesPx && !q.usesEm)
            out = {Component::Kind::Percent, q.percent};
        else
            return false;
        return std::isfinite(out.value);
    }
    if (v.kind != ComponentValue::Kind::Token)
        return false;
    const Token &t = v.token;
    switch (t.type) {
    case TokenType::Number: out = {Component::Kind::Number, t.number}; return true;
    case TokenType::Percentage: out = {Component::Kind::Percent, t.number}; return true;
    case TokenType::Dimension: {
        Quantity q;
        if (!quantityOfToken(t, context, q) || q.kind != Quantity::Kind::Angle)
            return false;
        out = {Component::Kind::Angle, q.number};
        return true;
    }
    case TokenType::Ident:
        if (!equalsLower(t.value, "none"))
            return false;
        out = {Component::Kind::None, 0};
        return true;
    default: return false;
    }
}

bool isToken(const ComponentValue &v, TokenType type) {
    return v.kind == ComponentValue::Kind::Token && v.token.type == type;
}

// The arguments of a colour function: three channels and an optional
// alpha, in the legacy form (commas) or the modern one (spaces, "/").
struct Arguments {
    Component channel[3];
    std::optional<Component> alpha;
    bool legacy = false;
};

bool readArguments(const ComponentValues &children, const LengthContext &context, Arguments &out) {
    const bool legacy = std::any_of(children.begin(), children.end(),
                                    [](const ComponentValue &v) { return isToken(v, TokenType::Comma); });
    out.legacy = legacy;
    Component parts[4];
    int count = 0;
    bool slash = false, expectValue = true;
    for (const ComponentValue &v : children) {
        if (isToken(v, TokenType::Whitespace))
            continue;
        if (legacy && isToken(v, TokenType::Comma)) {
            if (expectValue)
                return false;
            expectValue = true;
            continue;
        }
        if (!legacy && isToken(v, TokenType::Delim) && v.token.value == "/") {
            if (slash || count != 3)
                return false;
            slash = true;
            continue;
        }
        if (count == 4 || (legacy && !expectValue))
            return false;
        if (!readComponent(v, context, parts[count]))
            return false;
        // "none" belongs to the modern form only.
        if (legacy && parts[count].kind == Component::Kind::None)
            return false;
        ++count;
        expectValue = false;
    }
    if (legacy && expectValue)
        return false; // a trailing comma, or nothing at all
    if (count < 3 || (!legacy && (count == 4) != slash))
        return false;
    for (int i = 0; i < 3; ++i)
        out.channel[i] = parts[i];
    if (count == 4)
        out.alpha = parts[3];
    return true;
}

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

bool alphaOf(const Arguments &args, double &alpha) {
    alpha = 1;
    if (!args.alpha)
        return true;
    switch (args.alpha->kind) {
    case Component::Kind::Number: alpha = clamp01(args.alpha->value); return true;
    case Component::Kind::Percent: alpha = clamp01(args.alpha->value / 100); return true;
    case Component::Kind::None: alpha = 0; return true;
    case Component::Kind::Angle: return false;
    }
    return false;
}

bool rgbFunction(const Arguments &args, Rgba &out) {
    double c[3];
    for (int i = 0; i < 3; ++i) {
        const Component &k = args.channel[i];
        if (k.kind == Component::Kind::Angle)
            return false;
        // The legacy form takes three numbers or three percentages.
        if (args.legacy && k.kind != args.channel[0].kind)
            return false;
        c[i] = k.kind == Component::Kind::Percent ? k.value / 100
               : k.kind == Component::Kind::None  ? 0
                                                  : k.value / 255;
        c[i] = clamp01(c[i]);
    }
    out = {c[0], c[1], c[2], 1};
    return alphaOf(args, out.a);
}

bool hueOf(const Component &k, double &hue) {
    if (k.kind == Component::Kind::Percent)
        return false;
    hue = k.kind == Component::Kind::None ? 0 : k.value;
    hue = std::fmod(hue, 360);
    if (hue < 0)
        hue += 360;
    return true;
}

// Saturation, lightness, whiteness and blackness: a percentage, or in the
// modern form a number with the same meaning.
bool shareOf(const Arguments &args, const Component &k, double &share) {
    switch (k.kind) {
    case Component::Kind::Percent: share = k.value / 100; return true;
    case Component::Kind::Number:
        if (args.legacy)
            return false;
        share = k.value / 100;
        return true;
    case Component::Kind::None: share = 0; return true;
    case Component::Kind::Angle: return false;
    }
    return false;
}

// CSS Color 4's conversion; hue in degrees, the others from 0 to 1.
void hslToRgb(double hue, double saturation, double lightness, double rgb[3]) {
    const double a = saturation * std::min(lightness, 1 - lightness);
    const double n[3] = {0, 8, 4};
    for (int i = 0; i < 3; ++i) {
        const double k = std::fmod(n[i] + hue / 30, 12);
        rgb[i] = lightness - a * std::max(-1.0, std::min({k - 3, 9 - k, 1.0}));
    }
}

bool hslFunction(const Arguments &args, Rgba &out) {
    double hue, s, l;
    if (!hueOf(args.channel[0], hue) || !shareOf(args, args.channel[1], s) || !shareOf(args, args.channel[2], l))
        return false;
    double rgb[3];
    hslToRgb(hue, clamp01(s), clamp01(l), rgb);
    out = {clamp01(rgb[0]), clamp01(rgb[1]), clamp01(rgb[2]), 1};
    return alphaOf(args, out.a);
}

bool hwbFunction(const Arguments &args, Rgba &out) {
    if (args.legacy)
        return false;
    double hue, white, black;
    if (!hueOf(args.channel[0], hue) || !shareOf(args, args.channel[1], white) ||
        !shareOf(args, args.channel[2], black))
        return false;
    white = clamp01(white);
    black = clamp01(black);
    double rgb[3];
    if (white + black >= 1) {
        const double grey = white / (white + black);
        rgb[0] = rgb[1] = rgb[2] = grey;
    } else {
        hslToRgb(hue, 1, 0.5, rgb);
        for (double &c : rgb)
            c = c * (1 - white - black) + white;
    }
    out = {clamp01(rgb[0]), clamp01(rgb[1]), clamp01(rgb[2]), 1};
    return alphaOf(args, out.a);
}

void appendHexByte(std::string &out, int v) {
    constexpr char digits[] = "0123456789abcdef";
    out += digits[(v >> 4) & 15];
    out += digits[v & 15];
}

} // namespace

ParsedColour parseColour(const ComponentValue &value, const LengthContext &context) {
    ParsedColour result;
    if (value.kind == ComponentValue::Kind::Function) {
        const std::string_view name = value.token.value;
        Arguments args;
        if (name.size() > 4 || !readArguments(value.children, context, args))
            return result;
        bool ok = false;
        if (equalsLower(name, "rgb") || equalsLower(name, "rgba"))
            ok = rgbFunction(args, result.rgba);
        else if (equalsLower(name, "hsl") || equalsLower(name, "hsla"))
            ok = hslFunction(args, result.rgba);
        else if (equalsLower(name, "hwb"))
            ok = hwbFunction(args, result.rgba);
        if (ok)
            result.kind = ParsedColour::Kind::Rgba;
        return result;
    }
    if (value.kind != ComponentValue::Kind::Token)
        return result;
    const Token &t = value.token;
    if (t.type == TokenType::Hash) {
        if (parseHex(t.value, result.rgba))
            result.kind = ParsedColour::Kind::Rgba;
        return result;
    }
    if (t.type != TokenType::Ident || t.value.size() > 24)
        return result;
    const std::string lower = lowerCopy(t.value);
    if (const NamedColour *named = findNamed(lower)) {
        result.kind = ParsedColour::Kind::Rgba;
        result.rgba = fromRgb(named->rgb);
    } else if (lower == "transparent") {
        result.kind = ParsedColour::Kind::Rgba;
        result.rgba = {0, 0, 0, 0};
    } else if (lower == "currentcolor") {
        result.kind = ParsedColour::Kind::CurrentColour;
    } else if (const SystemColour *system = findSystem(lower)) {
        result.kind = ParsedColour::Kind::SystemColour;
        result.systemName = system->filterName;
    }
    return result;
}

std::string hexOverWhite(const Rgba &c) {
    const double alpha = clamp01(c.a);
    const auto channel = [&](double v) {
        const double over = clamp01(v) * alpha + (1 - alpha);
        return static_cast<int>(std::lround(clamp01(over) * 255));
    };
    std::string out = "#";
    appendHexByte(out, channel(c.r));
    appendHexByte(out, channel(c.g));
    appendHexByte(out, channel(c.b));
    return out;
}

bool appendColour(std::string &out, const ComponentValue &value, const LengthContext &context,
                  const std::optional<std::string> &currentColour, std::string &reason) {
    const ParsedColour colour = parseColour(value, context);
    switch (colour.kind) {
    case ParsedColour::Kind::None:
        reason = "not a colour the filter can be given";
        return false;
    case ParsedColour::Kind::CurrentColour:
        if (!currentColour) {
            reason = "currentcolor where the colour is not known";
            return false;
        }
        out += *currentColour;
        return true;
    case ParsedColour::Kind::SystemColour:
        if (colour.systemName.empty()) {
            reason = "a system colour that the filter has no name for";
            return false;
        }
        out += colour.systemName;
        return true;
    case ParsedColour::Kind::Rgba:
        break;
    }
    const Token &t = value.token;
    if (value.kind == ComponentValue::Kind::Token) {
        if (t.type == TokenType::Hash && (t.value.size() == 3 || t.value.size() == 6)) {
            out += '#';
            out += t.value;
            return true;
        }
        if (t.type == TokenType::Ident) {
            const NamedColour *named = findNamed(lowerCopy(t.value));
            if (named && named->filterKnowsIt) {
                out += t.value;
                return true;
            }
        }
    }
    out += hexOverWhite(colour.rgba);
    return true;
}

} // namespace orvocss::lower
