#pragma once
#include <cstdint>

#include "model/stylesheet.h"

namespace orvo {

// At least as many bytes as the StyleListBlock that the import makes of
// sheet (its header included), reckoned from the parsed rules alone before a
// record is written: for every selector a header and the longest name its
// text can give, with the attribute records that its rule's declarations can
// lead to. A selector met again, and a declaration that comes to nothing,
// make it larger than the list; the sizes of the records do not depend on it.
std::uint64_t listSizeBound(const Stylesheet &sheet);

} // namespace orvo
