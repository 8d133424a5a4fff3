// parseLength and toTwips on arbitrary text, against a reference written
// from the documented rules: the first digit or '.' starts the number (with
// a '-' right before it), strtod reads it, the rest lower-cased is the unit;
// a bare zero is 0pt.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "import/lengths.h"

namespace {

// Both fields stay 0 when the text has no digit or dot; an unknown unit leaves unit at 0 but keeps
// the number, so "5ex" gives 5 and 0.
struct Reference {
    double number = 0;
    int unit = 0;
};

// The whole text a zero without a unit ("0", "-0", "0.0"), which is 0pt.
bool bareZero(std::string_view text) {
    if (!text.empty() && text[0] == '-') text.remove_prefix(1);
    return text.find('0') != std::string_view::npos && text.find_first_not_of("0.") == std::string_view::npos;
}

Reference referenceLength(std::string_view text) {
    Reference r;
    if (bareZero(text)) {
        r.unit = 1;
        return r;
    }
    std::size_t i = 0;
    while (i < text.size() && !((text[i] >= '0' && text[i] <= '9') || text[i] == '.')) ++i;
    if (i == text.size()) return r;
    std::size_t end = i;
    while (end < text.size() && ((text[end] >= '0' && text[end] <= '9') || text[end] == '.')) ++end;
    std::size_t start = (i > 0 && text[i - 1] == '-') ? i - 1 : i;
    std::string number(text.substr(start, end - start));
    r.number = std::strtod(number.c_str(), nullptr);
    std::string unit(text.substr(end));
    for (char &c : unit) if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    const char *units[] = {"pt", "px", "em", "cm", "mm", "pc", "in", "%"};
    const int codes[] = {1, 2, 3, 4, 5, 6, 7, 8};
    for (int k = 0; k < 8; ++k)
        if (unit == units[k]) r.unit = codes[k];
    return r;
}

// Scales to 1440 twips an inch: 96 px, 2.54 cm and 1 in each give 1440. The relative units em (3)
// and % (8), like unit 0, give 0.
double referenceTwips(double n, int unit) {
    switch (unit) {
    case 1: return n * 20;
    case 2: return n * 1440 / 96;
    case 4: return n * 144000 / 254;
    case 5: return n * 14400 / 254;
    case 6: return n * 240;
    case 7: return n * 365760 / 254;
    default: return 0;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char *>(data), size);
    orvo::LengthValue v = orvo::parseLength(text);
    Reference want = referenceLength(text);
    FUZZ_CHECK(static_cast<int>(v.unit) == want.unit, "unit %d, expected %d", static_cast<int>(v.unit), want.unit);
    FUZZ_CHECK(v.number == want.number || (std::isnan(v.number) && std::isnan(want.number)), "number %g, expected %g",
               v.number, want.number);
    std::int32_t twips = orvo::toTwips(v.number, v.unit);
    // Fractions drop toward zero: 1.5px is 22.5 twips, compared as 22, and -1.5px as -22.
    double exact = std::trunc(referenceTwips(want.number, want.unit));
    // Casting an out-of-range double to int32_t is undefined, so huge or infinite results are not
    // compared, though toTwips has still run on them.
    if (std::isfinite(exact) && std::fabs(exact) < 2147483647.0)
        FUZZ_CHECK(twips == static_cast<std::int32_t>(exact), "twips %d, expected %.0f", twips, exact);
    return 0;
}
