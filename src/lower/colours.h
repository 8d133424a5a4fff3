// Colours of CSS Color 4 as the filter reads them. The filter knows "#rgb",
// "#rrggbb", the CSS3 colour keywords and the system colour names, which
// are kept as written; everything else (alpha, rgb() in any form, since the
// filter's shorthand reading cuts "rgb(1, 2, 3)" at its spaces, hsl(),
// hwb(), lab(), oklch(), "#rgba", "#rrggbbaa", rebeccapurple, transparent)
// is turned into "#rrggbb".
//
// The filter has no alpha, so a colour with alpha is composited over white,
// the page colour of nearly every document: rgba(0, 0, 0, .125) is #dfdfdf,
// and transparent is #ffffff.
#pragma once

#include "css_syntax.h"
#include "lengths_and_maths.h"

#include <optional>
#include <string>
#include <string_view>

namespace orvocss::lower {

// Channels from 0 to 1.
struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;
};

struct ParsedColour {
    enum class Kind {
        None,          // not a colour
        Rgba,          // rgba holds it
        CurrentColour, // currentcolor
        SystemColour,  // a system colour; systemName is the name the filter knows
    };
    Kind kind = Kind::None;
    Rgba rgba;
    std::string_view systemName;
    // Rgba: written as the filter reads it ("#rgb", "#rrggbb", or a name
    // the filter knows with the same value), so it is kept as written.
    bool filterReadsIt = false;
};

// One component value as a colour: a name, a "#" form, rgb(), rgba(),
// hsl(), hsla(), hwb(), lab(), lch(), oklab() or oklch(), components
// possibly given by calc().
ParsedColour parseColour(const ComponentValue &value, const LengthContext &context);

// "#rrggbb" of the colour composited over white.
std::string hexOverWhite(const Rgba &colour);

// Appends the colour as the filter reads it: a "#rgb" or "#rrggbb" form
// and a name that the filter knows with the same value are kept as written,
// all else becomes "#rrggbb". currentColour is the element's own colour, if
// known. False with a reason for no colour, for currentcolor without a
// known colour and for a system colour the filter has no name for.
bool appendColour(std::string &out, const ComponentValue &value, const LengthContext &context,
                  const std::optional<std::string> &currentColour, std::string &reason);
// The same for the value parsed already (colour is parseColour of value);
// currentColour may be null for none known.
bool appendColour(std::string &out, const ComponentValue &value, const ParsedColour &colour,
                  const std::optional<std::string> *currentColour, std::string &reason);

} // namespace orvocss::lower
