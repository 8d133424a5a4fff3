#pragma once
#include <cstdint>

#include "filter/record_staging_buffer.h"
#include "model/stylesheet.h"

namespace orvo {

// One StyleRecord per distinct selector text, rule by rule in source order,
// appended to staging. Returns the number of records written.
std::uint32_t importStyles(Stylesheet &sheet, RecordStagingBuffer &staging);

} // namespace orvo
