// findProperty: the gperf perfect hash made from properties.gperf.
#include <cstddef>
#include <cstring>

#include "model/keywords.h"

namespace orvo {
namespace {
#include "model/property_hash.inc"
} // namespace

// The list decides the limits; the rest of the filter relies on these.
static_assert(TOTAL_KEYWORDS == propertyCount, "the list and the count in keywords.h disagree");
static_assert(MIN_WORD_LENGTH == shortestPropertyName && MAX_WORD_LENGTH == longestPropertyName,
              "the list and the lengths in keywords.h disagree");

const PropertyEntry *findProperty(const char *text, std::size_t length)
{
    // The generated lookup rejects lengths outside 3 to 21 before hashing
    // and compares lengths before bytes, so the text need not be terminated.
    if (text == nullptr)
        return nullptr;
    return PropertyHash::lookup(text, length);
}

} // namespace orvo
