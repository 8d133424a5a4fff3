#pragma once
// Lines and columns of byte offsets in a text, for messages that an editor
// can jump to. The line starts are found in one pass when the index is made;
// each look-up is a binary search, so a report on a long text costs time in
// proportion to its length, not to its length times its items.
#include <cstddef>
#include <string_view>
#include <vector>

namespace orvotool {

struct TextLocation {
    std::size_t line = 1;   // from 1
    std::size_t column = 1; // from 1, in bytes of the text from the line's start
};

class LineIndex {
public:
    // CR LF, LF and CR each end a line.
    explicit LineIndex(std::string_view text);

    // An offset past the end counts as the end.
    TextLocation locate(std::size_t offset) const;

private:
    std::size_t size_;
    std::vector<std::size_t> starts_; // offset of each line's first byte
};

} // namespace orvotool
