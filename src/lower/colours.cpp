/*
 * Turns one parsed CSS value into a colour and writes it as text that the filter can read.
 * parseColour sorts the value into a function, a hash or an identifier; a function's children go
 * through readArguments and readComponent into an Arguments, which the converter for that function
 * turns into sRGB channels from 0 to 1 and an alpha. appendColour then either copies the author's
 * own spelling, when the filter reads it, or writes six hex digits blended over white. Failure
 * travels up as false, and only appendColour puts it into words for the caller.
 */
#include "colours.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "ascii_text.h"
#include "colour_names.h"

namespace orvocss::lower {

namespace {

// Splits 0xrrggbb into opaque channels: 0xff8000 gives 1, 128/255 and 0.
Rgba fromRgb(std::uint32_t rgb) {
    return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, 1};
}

// The digit's value, or -1 for any other character, which parseHex takes as the sign to refuse the
// whole text.
int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    c = lowerAscii(c);
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Takes the digits without their "#". Only 3, 4, 6 or 8 of them make a colour, and out is left
// untouched unless every one is a hex digit.
bool parseHex(std::string_view digits, Rgba &out) {
    const std::size_t n = digits.size();
    if (n != 3 && n != 4 && n != 6 && n != 8)
        return false;
    int v[8];
    for (std::size_t i = 0; i < n; ++i)
        if ((v[i] = hexDigit(digits[i])) < 0)
            return false;
    const bool shortForm = n <= 4;
    // A short digit stands for itself doubled, and 17 times the digit is just that: 8 gives 136,
    // which is 0x88. In the long form, channel i is made of digits 2i and 2i + 1.
    const auto channel = [&](int i) { return (shortForm ? v[i] * 17 : v[2 * i] * 16 + v[2 * i + 1]) / 255.0; };
    out = {channel(0), channel(1), channel(2), (n == 4 || n == 8) ? channel(3) : 1.0};
    return true;
}

// One argument as it was written, before its meaning is known: the same 50% is half of 255 in
// rgb() but 0.2 as the chroma of oklch(), so the kind is kept for the converters to interpret. A
// percentage keeps its written number, 50 and not 0.5.
struct Component {
    enum class Kind { Number, Percent, Angle, None };
    Kind kind = Kind::Number;
    double value = 0;
};

// Reads one argument from a plain token or a math function. False means that the value can be no
// part of a colour, which makes readArguments give up the whole function.
bool readComponent(const ComponentValue &v, const LengthContext &context, Component &out) {
    if (v.kind == ComponentValue::Kind::Function) {
        if (!isMathFunction(v.token.value()))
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
        // Math can come to infinity or NaN. Neither may go on to the converters, where fmod of an
        // infinite hue, for one, would give NaN.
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
        // Of the dimensions only angles are let through, for the hues; a length such as 10px ends
        // the parse here.
        if (!quantityOfToken(t, context, q) || q.kind != Quantity::Kind::Angle)
            return false;
        out = {Component::Kind::Angle, q.number};
        return true;
    }
    case TokenType::Ident:
        if (!equalsLower(t.value(), "none"))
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

bool readArguments(const ChildValues &children, const LengthContext &context, Arguments &out) {
    // A single comma among the direct arguments makes the whole list legacy. The form must be
    // known before the loop starts, since it decides whether a comma or a slash is accepted as a
    // separator at all.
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
            // A comma must follow a value, so a leading or a doubled comma is refused.
            if (expectValue)
                return false;
            expectValue = true;
            continue;
        }
        if (!legacy && isToken(v, TokenType::Delim) && v.token.value() == "/") {
            // The slash is good once only, and only straight after the third channel: "1 2 / 3"
            // fails here with count at 2.
            if (slash || count != 3)
                return false;
            slash = true;
            continue;
        }
        // A fifth value would run past parts, so the count is checked before anything is read into
        // it. In the legacy form, two values with no comma between them, as in "1 2, 3", are
        // refused too.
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
    // In the modern form a fourth value and a slash must come together: "1 2 3 4" has the value
    // without the slash, "1 2 3 /" the slash without the value.
    if (count < 3 || (!legacy && (count == 4) != slash))
        return false;
    for (int i = 0; i < 3; ++i)
        out.channel[i] = parts[i];
    if (count == 4)
        out.alpha = parts[3];
    return true;
}

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// The alpha from 0 to 1, and 1 when none was written. Numbers and percentages outside the range
// are clamped, so 150% is opaque; an angle makes the whole colour invalid.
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
        // Brings both notations to the range 0 to 1: 50% gives 0.5 and 51 gives 0.2. Values beyond
        // the range are then clamped, not refused, so 300 counts as 255.
        c[i] = k.kind == Component::Kind::Percent ? k.value / 100
               : k.kind == Component::Kind::None  ? 0
                                                  : k.value / 255;
        c[i] = clamp01(c[i]);
    }
    out = {c[0], c[1], c[2], 1};
    return alphaOf(args, out.a);
}

// Brings a hue into one turn, in degrees, whether it came as a bare number or as an angle. fmod
// keeps the sign of its argument, hence the correction: -450 gives -90 and then 270.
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
// x modulo 12, as fmod gives it; without its call for the hues of
// [0, 360], which keep x below 24, where x - 12 is exact.
double modulo12(double x) {
    if (x >= 0 && x < 12)
        return x;
    if (x >= 12 && x < 24)
        return x - 12;
    return std::fmod(x, 12);
}

void hslToRgb(double hue, double saturation, double lightness, double rgb[3]) {
    const double a = saturation * std::min(lightness, 1 - lightness);
    const double n[3] = {0, 8, 4};
    for (int i = 0; i < 3; ++i) {
        // n shifts the same curve for red, green and blue. For hue 0 with saturation 1 and
        // lightness 0.5, a is 0.5 and k is 0, 8 and 4; the limited term is then -1, 1 and 1, which
        // gives 1, 0 and 0: red.
        const double k = modulo12(n[i] + hue / 30);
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
    // Whiteness and blackness that fill the whole range leave no room for the hue, and their
    // proportion alone gives a grey: 60% and 60% make 0.5. Without this case the factor 1 - white
    // - black below would turn negative.
    if (white + black >= 1) {
        const double grey = white / (white + black);
        rgb[0] = rgb[1] = rgb[2] = grey;
    } else {
        // Takes the pure hue and squeezes it into the span between white and 1 - black. hwb(0 20%
        // 40%) turns the pure red 1, 0, 0 into 0.6, 0.2, 0.2.
        hslToRgb(hue, 1, 0.5, rgb);
        for (double &c : rgb)
            c = c * (1 - white - black) + white;
    }
    out = {clamp01(rgb[0]), clamp01(rgb[1]), clamp01(rgb[2]), 1};
    return alphaOf(args, out.a);
}

// Lab, LCH, OKLab and OKLCH as CSS Color 4 converts them to sRGB; a colour
// outside sRGB is clipped per channel.
double gammaEncoded(double linear) {
    const double magnitude = std::fabs(linear);
    const double encoded = magnitude <= 0.0031308 ? 12.92 * magnitude : 1.055 * std::pow(magnitude, 1 / 2.4) - 0.055;
    return std::copysign(encoded, linear);
}

// Sets the three colour channels only; the caller fills in the alpha.
void linearToRgba(const double linear[3], Rgba &out) {
    out.r = clamp01(gammaEncoded(linear[0]));
    out.g = clamp01(gammaEncoded(linear[1]));
    out.b = clamp01(gammaEncoded(linear[2]));
}

// CIE Lab (D50) to linear sRGB: Lab to XYZ, Bradford adaptation to D65,
// XYZ to linear sRGB.
void labToLinear(double l, double a, double b, double linear[3]) {
    // kappa * epsilon is 8, the lightness at which the curve changes from the straight segment
    // near black to the cube. All three coordinates switch at the matching point, so the two
    // pieces join without a step.
    constexpr double kappa = 24389.0 / 27, epsilon = 216.0 / 24389;
    const double f1 = (l + 16) / 116, f0 = a / 500 + f1, f2 = f1 - b / 200;
    const double x = f0 * f0 * f0 > epsilon ? f0 * f0 * f0 : (116 * f0 - 16) / kappa;
    const double y = l > kappa * epsilon ? f1 * f1 * f1 : l / kappa;
    const double z = f2 * f2 * f2 > epsilon ? f2 * f2 * f2 : (116 * f2 - 16) / kappa;
    // Scales by the D50 white point, given by its chromaticity 0.3457, 0.3585. Lab 100 0 0 makes
    // x, y and z all 1 and so lands on that white.
    const double d50[3] = {x * 0.3457 / 0.3585, y, z * (1.0 - 0.3457 - 0.3585) / 0.3585};
    const double d65[3] = {
        0.955473421488075 * d50[0] - 0.02309845494876471 * d50[1] + 0.06325924320057072 * d50[2],
        -0.0283697093338637 * d50[0] + 1.0099953980813041 * d50[1] + 0.021041441191917323 * d50[2],
        0.012314014864481998 * d50[0] - 0.020507649298898964 * d50[1] + 1.330365926242124 * d50[2],
    };
    linear[0] = 12831.0 / 3959 * d65[0] - 329.0 / 214 * d65[1] - 1974.0 / 3959 * d65[2];
    linear[1] = -851781.0 / 878810 * d65[0] + 1648619.0 / 878810 * d65[1] + 36519.0 / 878810 * d65[2];
    linear[2] = 705.0 / 12673 * d65[0] - 2585.0 / 12673 * d65[1] + 705.0 / 667 * d65[2];
}

// Undoes OKLab's cube root: the first matrix gives the rooted cone responses, these are cubed, and
// the second matrix leads to linear sRGB. With a and b at 0 all three responses equal l, and as
// each row of the second matrix sums to 1, the result is a neutral grey.
void oklabToLinear(double l, double a, double b, double linear[3]) {
    const double lp = l + 0.3963377774 * a + 0.2158037573 * b;
    const double mp = l - 0.1055613458 * a - 0.0638541728 * b;
    const double sp = l - 0.0894841775 * a - 1.2914855480 * b;
    const double lc = lp * lp * lp, mc = mp * mp * mp, sc = sp * sp * sp;
    linear[0] = 4.0767416621 * lc - 3.3077115913 * mc + 0.2309699292 * sc;
    linear[1] = -1.2684380046 * lc + 2.6097574011 * mc - 0.3413193965 * sc;
    linear[2] = -0.0041960863 * lc - 0.7034186147 * mc + 1.7076147010 * sc;
}

// A number, or a percentage of the given full scale; none is 0.
bool scaled(const Component &k, double fullScale, double &out) {
    switch (k.kind) {
    case Component::Kind::Number: out = k.value; return true;
    case Component::Kind::Percent: out = k.value / 100 * fullScale; return true;
    case Component::Kind::None: out = 0; return true;
    case Component::Kind::Angle: return false;
    }
    return false;
}

// lab(), lch() (ok: oklab(), oklch()); modern syntax only.
bool labFunction(const Arguments &args, bool polar, bool ok, Rgba &out) {
    if (args.legacy)
        return false;
    double l, second, third;
    const double lightnessScale = ok ? 1 : 100;
    // What 100% stands for on the second channel, and on the third when that is no hue: 50% is 0.2
    // in oklab() and oklch(), 75 in lch() and 62.5 in lab().
    const double chromaScale = ok ? 0.4 : polar ? 150 : 125;
    if (!scaled(args.channel[0], lightnessScale, l) || !scaled(args.channel[1], chromaScale, second))
        return false;
    if (polar) {
        double hue;
        if (!hueOf(args.channel[2], hue))
            return false;
        // A negative chroma counts as 0. Left as it is, it would point to the opposite hue once
        // multiplied by the cosine and sine.
        const double chroma = std::max(second, 0.0);
        const double radians = hue * std::numbers::pi / 180;
        second = chroma * std::cos(radians);
        third = chroma * std::sin(radians);
    } else if (!scaled(args.channel[2], chromaScale, third)) {
        return false;
    }
    // Lightness is limited before the conversion, chroma is not: a colour too vivid for sRGB is
    // only clipped at the end, in linearToRgba.
    l = std::clamp(l, 0.0, lightnessScale);
    double linear[3];
    if (ok)
        oklabToLinear(l, second, third, linear);
    else
        labToLinear(l, second, third, linear);
    linearToRgba(linear, out);
    out.a = 1;
    return alphaOf(args, out.a);
}

// Writes the two hex digits of a byte.
void writeHexByte(char *out, int v) {
    constexpr char digits[] = "0123456789abcdef";
    out[0] = digits[(v >> 4) & 15];
    out[1] = digits[v & 15];
}

} // namespace

// The kind is set only once a form has been recognised and converted. A converter can fail on the
// alpha after it has filled in the channels, so rgba means something only when the kind is Rgba.
ParsedColour parseColour(const ComponentValue &value, const LengthContext &context) {
    ParsedColour result;
    if (value.kind == ComponentValue::Kind::Function) {
        const std::string_view name = value.token.value();
        Arguments args;
        // The longest names handled below, oklab and oklch, have five letters, so a longer one is
        // turned away before its arguments are read.
        if (name.size() > 5 || !readArguments(childrenOf(value, context.rebuilt), context, args))
            return result;
        bool ok = false;
        if (equalsLower(name, "rgb") || equalsLower(name, "rgba"))
            ok = rgbFunction(args, result.rgba);
        else if (equalsLower(name, "hsl") || equalsLower(name, "hsla"))
            ok = hslFunction(args, result.rgba);
        else if (equalsLower(name, "hwb"))
            ok = hwbFunction(args, result.rgba);
        else if (equalsLower(name, "lab") || equalsLower(name, "lch"))
            ok = labFunction(args, equalsLower(name, "lch"), false, result.rgba);
        else if (equalsLower(name, "oklab") || equalsLower(name, "oklch"))
            ok = labFunction(args, equalsLower(name, "oklch"), true, result.rgba);
        if (ok)
            result.kind = ParsedColour::Kind::Rgba;
        return result;
    }
    if (value.kind != ComponentValue::Kind::Token)
        return result;
    const Token &t = value.token;
    if (t.type == TokenType::Hash) {
        if (parseHex(t.value(), result.rgba)) {
            result.kind = ParsedColour::Kind::Rgba;
            // The filter takes the forms with 3 and 6 digits as they stand. Those with 4 and 8
            // carry an alpha and have to be blended by hexOverWhite.
            result.filterReadsIt = t.value().size() == 3 || t.value().size() == 6;
        }
        return result;
    }
    // Long identifiers are dropped before the lower-case copy is made; the longest CSS colour
    // name, lightgoldenrodyellow, has 20 letters.
    if (t.type != TokenType::Ident || t.value().size() > 24)
        return result;
    const std::string lower = lowerCopy(t.value());
    if (const NamedColour *named = findNamedColour(lower)) {
        result.kind = ParsedColour::Kind::Rgba;
        result.rgba = fromRgb(named->rgb);
        result.filterReadsIt = named->filterKnowsIt;
    } else if (lower == "transparent") {
        result.kind = ParsedColour::Kind::Rgba;
        result.rgba = {0, 0, 0, 0};
    } else if (lower == "currentcolor") {
        result.kind = ParsedColour::Kind::CurrentColour;
    } else if (const SystemColour *system = findSystemColour(lower)) {
        result.kind = ParsedColour::Kind::SystemColour;
        result.systemName = system->filterName;
    }
    return result;
}

// Always gives "#" and six digits, with the alpha worked in as if the colour lay on a white page.
// Red at alpha 0.5 has channels 1, 0.5 and 0.5, which round to 255, 128 and 128: "#ff8080". At
// alpha 0 every colour comes out as "#ffffff".
std::string hexOverWhite(const Rgba &c) {
    const double alpha = clamp01(c.a);
    const auto channel = [&](double v) {
        const double over = clamp01(v) * alpha + (1 - alpha);
        return static_cast<int>(std::lround(clamp01(over) * 255));
    };
    char text[7] = {'#'};
    writeHexByte(text + 1, channel(c.r));
    writeHexByte(text + 3, channel(c.g));
    writeHexByte(text + 5, channel(c.b));
    // The array has no terminator, so the length must be passed along.
    return std::string(text, sizeof text);
}

bool appendColour(std::string &out, const ComponentValue &value, const LengthContext &context,
                  const std::optional<std::string> &currentColour, std::string &reason) {
    return appendColour(out, value, parseColour(value, context), &currentColour, reason);
}

// For callers that have parsed the colour already; colour must come from this same value, whose
// token may be copied out below. On failure out is unchanged and reason says why; on success
// reason is not touched.
bool appendColour(std::string &out, const ComponentValue &value, const ParsedColour &colour,
                  const std::optional<std::string> *currentColour, std::string &reason) {
    switch (colour.kind) {
    case ParsedColour::Kind::None:
        reason = "not a colour the filter can be given";
        return false;
    case ParsedColour::Kind::CurrentColour:
        // A null pointer and an empty optional are treated alike: the colour in force is not
        // known.
        if (!currentColour || !*currentColour) {
            reason = "currentcolor where the colour is not known";
            return false;
        }
        out += **currentColour;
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
    if (colour.filterReadsIt) {
        // The token's text lacks the "#", which has to be put back; a named colour is copied in
        // the letter case it was written in.
        if (value.token.type == TokenType::Hash)
            out += '#';
        out += value.token.value();
        return true;
    }
    out += hexOverWhite(colour.rgba);
    return true;
}

} // namespace orvocss::lower
