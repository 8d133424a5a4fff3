#pragma once
// Failures travel as a thrown FilterError from where they are detected to the
// exported function, which returns the code. Nothing else crosses the boundary.
#include <cstdint>

namespace orvo {

enum class FilterError : std::int16_t {
    Ok = 0,
    BadInput = 1,       // malformed block, unreadable text, failed conversion
    OutOfMemory = 3,    // a global memory block could not be allocated, grown or locked
    WriteFailure = 5,   // file output failed, or memory output has nowhere to go
    Failure = 9,        // bad pointer, no rules, heap exhaustion, anything else
    VersionTooNew = 10, // host format version above the highest accepted
    BadStyleName = 11,  // a style name holds one of # { } / @ backslash
};

[[noreturn]] inline void fail(FilterError code) { throw code; }

} // namespace orvo
