/*
 * Maps each drop reason to a fixed text through one stateless switch.
 */
#include "parser/parse_observer.h"

namespace orvo {

// The result is a string literal, so callers must not free it.
const char *dropReasonText(DropReason reason) {
    switch (reason) {
    case DropReason::AtRule: return "at-rule skipped";
    case DropReason::EmptySelector: return "block without selector";
    case DropReason::EmptyBlock: return "empty block";
    case DropReason::UnterminatedRule: return "rule not terminated";
    case DropReason::UnknownProperty: return "unknown property";
    case DropReason::InvalidValue: return "invalid value";
    case DropReason::ShorthandWord: return "shorthand word fits nothing";
    case DropReason::Malformed: return "malformed declaration";
    case DropReason::StrayText: return "text outside any rule";
    case DropReason::TooManyValues: return "more than four values";
    }
    // Reached only by a value outside the enumerators; having no default label lets compilers warn
    // of a missing case.
    return "?";
}

} // namespace orvo
