#pragma once
#include <string_view>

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

// Clears in record what it shares with its base style, field by field, so that
// only the differences are written.
void reduceAgainstBase(OrvoStyleRecordHeader &record, const OrvoStyleRecordHeader &base);

// Adds the rule for one style (its UTF-16 name without terminator) to sheet;
// a style without declarations adds nothing. FilterError 11 for a name that
// holds a character that cannot stand in a selector.
void exportStyle(const OrvoStyleRecordHeader &record, std::u16string_view name, Stylesheet &sheet,
                 int screenDpi);
// The same, gathering the declarations in scratch, a list the caller reuses
// from style to style (left empty).
void exportStyle(const OrvoStyleRecordHeader &record, std::u16string_view name, Stylesheet &sheet, int screenDpi,
                 DeclarationList &scratch);

// Formats one rule into out and flushes when enough text waits.
void writeRule(const Rule &rule, TextBuffer &out);

} // namespace orvo
