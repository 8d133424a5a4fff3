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
    // Written from the end of a buffer that holds the longest (a sign, 20
    // digits, a point and four decimals), then appended at once.
    char buffer[32];
    char *const end = buffer + sizeof buffer;
    char *at = end;
    unsigned fraction = static_cast<unsigned>(magnitude % 10000);
    if (fraction != 0) {
        int places = 4;
        while (fraction % 10 == 0) {
            fraction /= 10;
            --places;
        }
        for (; places > 0; --places, fraction /= 10)
            *--at = static_cast<char>('0' + fraction % 10);
        *--at = '.';
    }
    std::uint64_t whole = magnitude / 10000;
    do {
        *--at = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    if (scaled < 0)
        *--at = '-';
    out.append(at, static_cast<std::size_t>(end - at));
}

} // namespace orvocss::lower
