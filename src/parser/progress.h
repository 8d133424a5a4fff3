#pragma once
// Every loop of the parser that consumes input moves forward on every turn.
// The check stays in release builds: a parser that could stop advancing would
// hang the host, so a failed check ends the call with FilterError 9 instead
// (and stops a debug build at once).
#include <cassert>

#include "filter/filter_error.h"

namespace orvo {

inline void checkProgress(bool advanced) {
    assert(advanced && "parser loop did not advance");
    if (!advanced)
        fail(FilterError::Failure);
}

} // namespace orvo
