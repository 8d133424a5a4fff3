// var() substitution, as a browser does it at computed-value time: a
// reference takes the custom property's value, or its fallback when the
// property is not defined or is invalid (a cycle, or a reference inside it
// that cannot be resolved); without a fallback the declaration is invalid.
#pragma once

#include "css_syntax.h"
#include "rebuilt_values.h"
#include "value_items.h"
#include "value_lowering.h"

#include <string>

namespace orvocss::lower {

// Bounds on one declaration's substitution, so that a few definitions that
// refer to each other many times cannot blow a value up exponentially.
inline constexpr std::size_t maxSubstitutions = 1000;
inline constexpr std::size_t maxSubstitutedBytes = 64 * 1024;

// Whether a var() occurs anywhere in the values (inside functions and blocks too).
bool containsVar(const ComponentValues &values);

// The items of the value (its component values but white space) with every
// var() replaced: pointers into the value itself and into the definitions
// that the scope gives, which are not copied; a function or block with a
// var() inside is rebuilt in rebuilt, its children pointers too. False with
// a reason when a reference cannot be resolved or the bounds are passed.
bool substituteVariables(const ComponentValues &in, const ValueScope &scope, Items &out, RebuiltValues &rebuilt,
                         std::string &reason);

} // namespace orvocss::lower
