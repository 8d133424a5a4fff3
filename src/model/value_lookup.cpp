// findValue: the gperf perfect hash made from values.gperf.
#include <cstddef>
#include <cstring>

#include "model/keywords.h"

namespace orvo {
namespace {
#include "model/value_hash.inc"
} // namespace

const ValueEntry *findValue(const char *text, std::size_t length)
{
    // The generated lookup rejects lengths outside 3 to 20 before hashing
    // and compares lengths before bytes, so the text need not be terminated.
    if (text == nullptr)
        return nullptr;
    return ValueHash::lookup(text, length);
}

} // namespace orvo
