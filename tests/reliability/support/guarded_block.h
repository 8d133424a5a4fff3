#pragma once
// A host block for hostile-input tests: a global block of exactly the size
// of its bytes (reads past the end are reported by ASan in the sanitizer
// builds), whose bytes can be compared afterwards to prove the filter wrote
// nothing into it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "support/filter_calls.h"

namespace orvo::rel {

class GuardedBlock {
public:
    explicit GuardedBlock(const std::vector<std::uint8_t> &bytes) : original_(bytes), block_(GlobalBlock::fromBytes(bytes)) {}
    HGLOBAL handle() const { return block_.get(); }
    bool unchanged() const { return block_.bytes() == original_; }

private:
    std::vector<std::uint8_t> original_;
    GlobalBlock block_;
};

} // namespace orvo::rel
