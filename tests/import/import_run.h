#pragma once
// Runs an import through Orvo_Import and renders what it returned.
#include <cstdint>
#include <string>
#include <vector>

#include <orvocss/host/style_list_reader.h>

namespace orvo::test {

struct ImportResult {
    int code = -1;
    host::StyleList list; // when code is 0
    std::string dump;     // the records, or "result N" for a failed call
    std::vector<std::uint8_t> bytes; // the whole block, when code is 0
};

// The text as 8-bit input (its bytes up to the first zero).
ImportResult importCss(const std::string &css);

// Checks that the list header agrees with its records: usedSize is 16 plus
// every recordSize, recordCount their number, and the block is zero past
// usedSize. Empty when all holds, else what does not.
std::string listHeaderProblems(const host::StyleList &list);

} // namespace orvo::test
