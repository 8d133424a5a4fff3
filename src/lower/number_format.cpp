#include "number_format.h"

#include <cmath>
#include <cstdint>

namespace orvocss::lower {

void appendNumber(std::string &out, double v) {
    // Four decimals as an integer count of 1/10000: exact, locale-free and
    // without the exponent that the standard formatters may choose.
    const std::int64_t scaled = std::llround(v * 10000.0);
    if (scaled == 0) {
        out += '0';
        return;
    }
    std::uint64_t magnitude = scaled < 0 ? static_cast<std::uint64_t>(-scaled)
                                         : static_cast<std::uint64_t>(scaled);
    if (scaled < 0)
        out += '-';
    const std::uint64_t whole = magnitude / 10000;
    unsigned fraction = static_cast<unsigned>(magnitude % 10000);
    char digits[24];
    int n = 0;
    std::uint64_t w = whole;
    do {
        digits[n++] = static_cast<char>('0' + w % 10);
        w /= 10;
    } while (w != 0);
    while (n > 0)
        out += digits[--n];
    if (fraction == 0)
        return;
    int places = 4;
    while (fraction % 10 == 0) {
        fraction /= 10;
        --places;
    }
    out += '.';
    for (int p = places - 1; p >= 0; --p) {
        unsigned divisor = 1;
        for (int k = 0; k < p; ++k)
            divisor *= 10;
        out += static_cast<char>('0' + fraction / divisor % 10);
    }
}

} // namespace orvocss::lower
