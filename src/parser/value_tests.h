#pragma once
// What each property accepts as its value, and the three shared tests that
// the shorthand and font handlers use too. The property test takes values
// without regard to ASCII case (as if on a lowered copy); the shared tests
// look at the text as it is.
#include <cstddef>
#include <string>
#include <string_view>

#include "model/ascii_case.h"
#include "model/keywords.h"

namespace orvo {

// The value test of a property, as its row (model/property_rows.h) says:
// keywords match only as the whole value.
bool isValidValue(PropertyId id, std::string_view value);

// A number ("-", digits and "." in any mix) followed by "%" or one of the
// units cm em in mm pt px pc, tested on the text as it is; what follows the
// unit is not looked at ("12px solid" passes, "5 px" fails). A bare zero
// ("0", "0.0", "-0") is a length too, as CSS has always allowed.
bool isLengthValue(std::string_view text);
// The whole text a zero without a unit: an optional "-", then "0" and "."
// in any mix with at least one "0". The import reads it as 0pt.
constexpr bool isBareZero(std::string_view text) {
    if (!text.empty() && text[0] == '-')
        text.remove_prefix(1);
    bool zero = false;
    for (const char c : text) {
        if (c == '0')
            zero = true;
        else if (c != '.')
            return false;
    }
    return zero;
}
// Every byte a digit; the empty text passes.
bool isDigitString(std::string_view text);
// A colour: "rgb..." (nothing after these letters is looked at), "#" with 3
// or 6 hexadecimal digits, or a name of the colour table in any case.
// Works in place: trailing blanks come off (length shrinks) and a text that
// reaches the name lookup is lowered, which callers that store the word rely on.
bool isColorValue(char *text, std::size_t &length);

} // namespace orvo
