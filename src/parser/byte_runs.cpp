#include "parser/byte_runs.h"

namespace orvo {

// Most blank runs are a line break and an indent: one look at most.
std::size_t blankRunEnd(std::string_view text, std::size_t from) {
    return byte_runs::runEnd<byte_runs::Run::Blank>(text, from);
}

} // namespace orvo
