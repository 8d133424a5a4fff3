#include "import/lengths.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "model/ascii_case.h"
#include "parser/value_tests.h"

namespace orvo {
namespace {

bool isNumberChar(char c) { return (c >= '0' && c <= '9') || c == '.'; }

// Most lengths have a few digits: an integer of at most 15 digits and its
// power of ten are exact doubles, and one division of exact doubles is
// rounded correctly, so it gives what the full conversion gives.
constexpr int fastDigits = 15;
constexpr double powersOfTen[fastDigits + 1] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// Decimal digits and '.', optionally led by '-', read as far as they form a
// number ("1.2.3" reads as 1.2, "." as 0). Too large a number saturates to
// infinity and too small a one to zero, as strtod does, but without errno or
// the locale's decimal point.
double readDecimal(std::string_view digits)
{
    // The fast way first (see powersOfTen).
    {
        std::size_t i = !digits.empty() && digits[0] == '-' ? 1 : 0;
        std::uint64_t whole = 0;
        int count = 0;
        int fraction = -1; // digits after the point, -1 before it
        for (; i < digits.size(); ++i) {
            const char c = digits[i];
            if (c == '.') {
                if (fraction >= 0)
                    break; // a second point ends the number
                fraction = 0;
                continue;
            }
            if (++count > fastDigits)
                break;
            whole = whole * 10 + static_cast<unsigned>(c - '0');
            if (fraction >= 0)
                ++fraction;
        }
        if (count > 0 && count <= fastDigits) {
            const double value = static_cast<double>(whole) / powersOfTen[std::max(fraction, 0)];
            return digits[0] == '-' ? -value : value;
        }
    }
    double value = 0;
    const char *first = digits.data();
    const char *last = first + digits.size();
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::fixed);
    if (error == std::errc())
        return value;
    if (error != std::errc::result_out_of_range)
        return 0; // no number at all ("." or "-.")
    // Out of range: an overflow needs a non-zero digit before the point.
    const bool negative = *first == '-';
    for (const char *p = negative ? first + 1 : first; p != last && *p != '.'; ++p)
        if (*p != '0')
            return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    return negative ? -0.0 : 0.0;
}

LengthUnit unitOf(std::string_view text)
{
    if (text.size() == 1)
        return text[0] == '%' ? LengthUnit::Percent : LengthUnit::None;
    if (text.size() != 2)
        return LengthUnit::None;
    // The two lowered bytes as one key: a switch, not a search of a table.
    constexpr auto key = [](char a, char b) {
        return static_cast<unsigned>(static_cast<unsigned char>(a)) << 8 | static_cast<unsigned char>(b);
    };
    switch (key(lowerAsciiByte(text[0]), lowerAsciiByte(text[1]))) {
    case key('p', 't'): return LengthUnit::Pt;
    case key('p', 'x'): return LengthUnit::Px;
    case key('e', 'm'): return LengthUnit::Em;
    case key('c', 'm'): return LengthUnit::Cm;
    case key('m', 'm'): return LengthUnit::Mm;
    case key('p', 'c'): return LengthUnit::Pc;
    case key('i', 'n'): return LengthUnit::In;
    default: break;
    }
    return LengthUnit::None;
}

} // namespace

LengthValue parseLength(std::string_view text)
{
    std::size_t start = 0;
    while (start < text.size() && !isNumberChar(text[start]))
        ++start;
    if (start == text.size())
        return {};
    // The run is read while it is found: most numbers are a few digits with
    // at most one point, which readDecimal's fast path reads the same way.
    // Any other run (no digit, a second point, too many digits) is read
    // again by readDecimal itself. The digits before the point and those
    // after it are each taken in a loop of their own.
    const auto digitAt = [&](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(text[i])) - '0'; };
    std::uint64_t whole = 0;
    std::size_t end = start;
    for (; end < text.size() && digitAt(end) <= 9; ++end)
        whole = whole * 10 + digitAt(end);
    std::size_t count = end - start;
    std::size_t fraction = 0; // digits after the point
    bool plain = true;
    if (end < text.size() && text[end] == '.') {
        const std::size_t point = ++end;
        for (; end < text.size() && digitAt(end) <= 9; ++end)
            whole = whole * 10 + digitAt(end);
        fraction = end - point;
        count += fraction;
        if (end < text.size() && text[end] == '.') { // a second point: the run goes on
            plain = false;
            while (end < text.size() && isNumberChar(text[end]))
                ++end;
        }
    }
    const bool negative = start > 0 && text[start - 1] == '-';
    if (negative)
        --start;
    double number;
    if (plain && count > 0 && count <= fastDigits) {
        number = static_cast<double>(whole) / powersOfTen[fraction];
        if (negative)
            number = -number;
    } else {
        number = readDecimal(text.substr(start, end - start));
    }
    // A zero without a unit passed the length test as 0pt.
    if (end == text.size() && isBareZero(text))
        return {number, LengthUnit::Pt};
    return {number, unitOf(text.substr(end))};
}

LengthUnit unitAtEnd(std::string_view text)
{
    if (isBareZero(text))
        return LengthUnit::Pt;
    if (!text.empty() && text.back() == '%')
        return LengthUnit::Percent;
    return text.size() >= 2 ? unitOf(text.substr(text.size() - 2)) : LengthUnit::None;
}

std::int32_t truncToInt32(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value); // truncates toward zero
}

std::int32_t toTwips(double number, LengthUnit unit)
{
    // The factors and their order are those the host's own conversions use;
    // changing the order changes the truncated results.
    switch (unit) {
    case LengthUnit::Pt: return truncToInt32(number * 20);
    case LengthUnit::Px: return truncToInt32(number * 1440 / 96);
    case LengthUnit::Cm: return truncToInt32(number * 144000 / 254);
    case LengthUnit::Mm: return truncToInt32(number * 14400 / 254);
    case LengthUnit::Pc: return truncToInt32(number * 240);
    case LengthUnit::In: return truncToInt32(number * 365760 / 254);
    default: return 0;
    }
}

int parseInteger(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // Magnitudes stop growing just past the int range, however many digits follow.
    constexpr long long limit = static_cast<long long>(std::numeric_limits<int>::max()) + 1;
    long long magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        magnitude = std::min(magnitude * 10 + (text[i] - '0'), limit);
    if (negative)
        return static_cast<int>(-std::min(magnitude, limit));
    return static_cast<int>(std::min(magnitude, limit - 1));
}

} // namespace orvo
