/*
 * Turns byte offsets into lines and columns by searching a sorted list of line starts.
 */
#include "line_index.h"

#include <algorithm>

namespace orvotool {

LineIndex::LineIndex(std::string_view text) : size_(text.size()) {
    // This entry keeps line at 1 or more in locate, so line - 1 is a valid index even for empty
    // text.
    starts_.push_back(0);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A CR before LF is passed over, so CR LF ends one line: in a, CR, LF, b the starts are 0
        // and 3.
        if (c == '\n' || (c == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) starts_.push_back(i + 1);
    }
}

TextLocation LineIndex::locate(std::size_t offset) const {
    offset = std::min(offset, size_);
    // The last line start at or before the offset.
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), offset);
    const auto line = static_cast<std::size_t>(after - starts_.begin());
    return {line, offset - starts_[line - 1] + 1};
}

} // namespace orvotool
