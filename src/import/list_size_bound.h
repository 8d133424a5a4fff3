#pragma once
#include <cstdint>

#include "model/stylesheet.h"

namespace orvo {

// At least as many bytes as the StyleListBlock that the import makes of
// sheet (its header included), reckoned from the parsed rules alone before a
// record is written: for every distinct selector text a header, the longest
// name the text can give, and the attribute records that the properties
// declared by the rules holding the text can lead to ("display", font sizes
// and margin sides by their values). Texts that give the same name, and
// declarations that come to nothing, make it larger than the list; the
// sizes of the records do not depend on it.
std::uint64_t listSizeBound(const Stylesheet &sheet);

} // namespace orvo
