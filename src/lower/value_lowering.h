// Lowering of one declaration's value: custom properties resolved, units
// converted, maths folded, colours written as #rrggbb, logical properties
// turned into physical ones. Knows nothing of rules or selectors; the rule
// level (src/lower/lowering.*) gives it the scope it needs.
#pragma once

#include "css_syntax.h"
#include "rebuilt_values.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvocss::lower {

enum class Medium { Screen, Print };

struct LowerOptions {
    Medium medium = Medium::Screen;
    double viewportWidth = 1280;  // px
    double viewportHeight = 800;  // px
    double rootFontSize = 16;     // px, before the sheet's own html/:root rule
};

// What a value may look up while it is lowered.
struct ValueScope {
    // The value of a custom property (--name, with the dashes) visible to the
    // rule, or nullptr when none is defined.
    std::function<const ComponentValues *(std::string_view name)> customProperty;
    // The rule's own colour as #rrggbb, for currentcolor, when known.
    std::optional<std::string> currentColour;
    double rootFontSize = 16; // px: the sheet's effective root font size
};

struct LoweredDeclaration {
    std::string_view property; // one of the filter's own names (lower case, physical), a fixed text
    std::string value;    // in the filter's dialect
};

struct ValueResult {
    // Empty with a reason when the declaration is dropped.
    std::vector<LoweredDeclaration> declarations;
    std::string dropReason;
    // Room that lowerDeclaration reuses from one declaration to the next:
    // the items of a value with a var() substituted, and the functions that
    // substitution rebuilt. Nothing a caller reads.
    std::vector<const ComponentValue *> substituted;
    RebuiltValues rebuilt;
};

ValueResult lowerDeclaration(std::string_view property, const ComponentValues &value,
                             const ValueScope &scope, const LowerOptions &options);
// The same into a result that a caller keeps from one declaration to the
// next, so that its list keeps its room: the rule level lowers every
// declaration of a sheet (first emptied; its strings may be moved out).
void lowerDeclaration(std::string_view property, const ComponentValues &value, const ValueScope &scope,
                      const LowerOptions &options, ValueResult &result);

} // namespace orvocss::lower
