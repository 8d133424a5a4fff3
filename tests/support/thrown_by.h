#pragma once
// For tests of code that fails by throwing orvo::FilterError.
#include "filter/filter_error.h"

namespace orvo::test {

// The FilterError that action throws, or FilterError::Ok when it returns.
FilterError thrownBy(auto &&action) {
    try {
        action();
    } catch (FilterError code) {
        return code;
    }
    return FilterError::Ok;
}

} // namespace orvo::test
