#pragma once
// CSS lengths ("12pt", "-0.5in", "150%") read out of declaration values and
// converted to twips, the host's unit (1/20 point, 1/1440 inch).
#include <cstdint>
#include <string_view>

namespace orvo {

enum class LengthUnit : int {
    None = 0, // no recognised unit, a bare number, or no digits at all
    Pt = 1,
    Px = 2, // always 1/96 inch
    Em = 3,
    Cm = 4,
    Mm = 5,
    Pc = 6,
    In = 7,
    Percent = 8,
};

struct LengthValue {
    double number = 0;
    LengthUnit unit = LengthUnit::None;
};

// pt, px, cm, mm, pc and in: the units that convert to twips. Asked of
// every length that a style declares, so it is inline.
inline bool isAbsolute(LengthUnit unit)
{
    switch (unit) {
    case LengthUnit::Pt:
    case LengthUnit::Px:
    case LengthUnit::Cm:
    case LengthUnit::Mm:
    case LengthUnit::Pc:
    case LengthUnit::In:
        return true;
    default:
        return false;
    }
}

// The first run of digits and '.' in the text (with a '-' right before it)
// is the number; the rest of the text, lowered, must be exactly a unit. A
// bare zero ("0", "-0", "0.0": isBareZero) is 0pt, as the length test takes
// it. Never fails: what cannot be read gives number 0 or unit None.
LengthValue parseLength(std::string_view text);

// The unit that the last bytes of the text spell ('%', or two letters in
// any case; Pt for a bare zero), None when they spell none. parseLength takes the whole rest of
// the text after the number as the unit, so the unit it finds is either
// None or this one: a caller may ask this alone to learn which units a
// value cannot have.
LengthUnit unitAtEnd(std::string_view text);

// Twips of an absolute length, truncated toward zero; 0 for any other unit.
// Results beyond the 32-bit range saturate.
std::int32_t toTwips(double number, LengthUnit unit);

// Truncation toward zero to 32 bits, saturating instead of overflowing.
std::int32_t truncToInt32(double value);

// A decimal integer read the way the C library reads one (leading blanks, an
// optional sign, digits up to the first other character; 0 when there are
// none), saturating at the ends of the int range instead of overflowing.
int parseInteger(std::string_view text);

} // namespace orvo
