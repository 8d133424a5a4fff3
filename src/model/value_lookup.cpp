// findValue: the gperf perfect hash made from values.gperf.
#include <cstddef>
#include <cstring>

#include "model/keywords.h"

namespace orvo {
namespace {
#include "model/value_hash.inc"
} // namespace

// The list decides the limits; the rest of the filter relies on these.
static_assert(TOTAL_KEYWORDS == valueCount, "the list and the count in keywords.h disagree");
static_assert(MIN_WORD_LENGTH == shortestValueName && MAX_WORD_LENGTH == longestValueName,
              "the list and the lengths in keywords.h disagree");

const ValueEntry *findValue(const char *text, std::size_t length)
{
    // The generated lookup rejects lengths outside 3 to 20 before hashing
    // and compares lengths before bytes, so the text need not be terminated.
    if (text == nullptr)
        return nullptr;
    return ValueHash::lookup(text, length);
}

} // namespace orvo
