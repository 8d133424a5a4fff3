// Windows: large pages need the "lock pages in memory" privilege, which a
// host rarely holds, and must be allocated as such, not advised afterwards;
// the filter keeps small pages there.
#include "filter/platform/platform.h"

namespace orvo::platform {

std::size_t largePageSize() { return 0; }

void adviseLargePages(void *, std::size_t) {}

} // namespace orvo::platform
