#pragma once
#include "filter/style_data_block.h"
#include "filter/text_buffer.h"
#include "model/stylesheet.h"

namespace orvo {

// The export body between opening the block and the final flush: finds the
// style table, reduces each style against its base on a private copy (the
// host's block is never written), makes one rule per style and writes the
// rules as CSS into out.
void writeStyleSheet(const BlockView &block, const OrvoStyleDataHeader &header, Stylesheet &sheet,
                     TextBuffer &out, int screenDpi);

} // namespace orvo
