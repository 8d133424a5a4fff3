#pragma once
// One line in words a user understands for every FilterError the filter can
// return, naming the file, and for a bad style name the style and the
// character.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "style_records.h"

namespace orvotool {

// What the tool knows about the text whose import failed.
struct ImportFacts {
    bool empty = false;        // the text handed to the filter had no character at all
    bool onlyComments = false; // nothing but comments and blanks
    bool explained = false;    // the --explain report was printed just before
};
std::string importErrorMessage(int code, std::string_view fileName, ImportFacts facts);

// Whether text holds nothing but comments and blanks.
bool holdsOnlyComments(std::string_view text);

// block: the StyleDataBlock given to Orvo_Export (for its version and, for
// code 11, its style names).
std::string exportErrorMessage(int code, std::string_view fileName, const std::vector<std::uint8_t> &block);

// The five characters a style name must not hold, since the export writes the
// name as a selector, unless a backslash before one escapes it.
constexpr std::u16string_view forbiddenNameCharacters = u"#{}/@";

// The first style that the export would write and whose name holds a
// forbidden character, as its position in styles (from 1) and the character;
// position 0 when there is none.
struct BadName {
    std::size_t position = 0;
    char16_t character = 0;
};
BadName findBadStyleName(const std::vector<StyleEntry> &styles);

} // namespace orvotool
