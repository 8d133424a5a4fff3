#pragma once

#include "filter/io/style_data_block.h"
#include "filter/io/text_buffer.h"
#include "model/stylesheet.h"

namespace orvo {

// The export body between opening the block and the final flush: finds the
// style table, reduces each style against its base on a private copy (the
// host's block is never written) and writes one rule per style as CSS into
// out. Every style is checked before the first rule is written, so a bad
// record or style name leaves no text behind.
void writeStyleSheet(const BlockView &block, const OrvoStyleDataHeader &header, TextBuffer &out, int screenDpi);

// Clears in record what it shares with its base style, field by field, so that
// only the differences are written.
void reduceAgainstBase(OrvoStyleRecordHeader &record, const OrvoStyleRecordHeader &base);

// Formats one rule into out and flushes when enough text waits.
void writeRule(const Rule &rule, TextBuffer &out);

} // namespace orvo
