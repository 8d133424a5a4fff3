// Units and maths: lengths in the units of today's CSS (rem, vw, vh, Q ...)
// turned into the units the filter reads (px, pt, pc, in, cm, mm, em, %),
// and calc(), min(), max() and clamp() folded into one number or length.
#pragma once

#include "css_syntax.h"
#include "rebuilt_values.h"

#include <string>
#include <string_view>

namespace orvocss::lower {

struct LengthContext {
    double rootFontSize = 16;     // px, for rem
    double viewportWidth = 1280;  // px, for vw and friends
    double viewportHeight = 800;  // px
    // The functions and blocks that var() substitution rebuilt, if any.
    const RebuiltValues *rebuilt = nullptr;
};

// A folded value. A length is kept as the sum of three parts that cannot be
// added without knowing the element (px, em and %); the filter can take a
// length only when at most one part is used.
struct Quantity {
    enum class Kind { Number, Length, Angle };
    Kind kind = Kind::Number;
    double number = 0; // Number; Angle: degrees
    double px = 0, em = 0, percent = 0;
    bool usesPx = false, usesEm = false, usesPercent = false;
};

// The quantity of one dimension, percentage or number token, with the unit
// converted: absolute and font- or viewport-relative units into px, ex and
// ch into em (half an em each, as a browser assumes without the font's
// metrics). False for a unit that is no length or angle (s, fr, dpi ...),
// or for lh and rlh, which need the element's line height.
bool quantityOfToken(const Token &token, const LengthContext &context, Quantity &out);

// Whether the function name is one of the maths functions folded here.
bool isMathFunction(std::string_view name);

// Folds calc(), min(), max(), clamp() (nested, with parentheses, the
// constants e and pi). False with a reason for anything that does not fold:
// terms of different kinds, a division by zero, an unknown function or unit,
// min() or max() over lengths in different units, an infinite or too large
// result.
bool foldMath(const ComponentValue &function, const LengthContext &context, Quantity &out,
              std::string &reason);

// Writes the quantity as the filter reads it: a number; a length in px, em
// or % (zero as "0px"); an angle in deg. False with a reason for a length
// that mixes parts or a value beyond largestWrittenNumber.
bool appendQuantity(std::string &out, const Quantity &quantity, std::string &reason);

} // namespace orvocss::lower
