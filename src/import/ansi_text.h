#pragma once
// Narrow text (the system ANSI code page) to UTF-16 for the names that go
// into records.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "model/byte_search.h"

namespace orvo {

// As platform::ansiToWide(text, -1, out, outUnits): converts the text up to
// and including its first zero byte, returns the units written (terminator
// included) or 0 on failure. text[length] must be a zero byte. asciiOnly
// tells whether the text held ASCII characters alone, none of them zero, so
// that the result is the text widened unit for unit.
//
// Text of ASCII characters alone is widened here, unit for unit: every ANSI
// code page that Windows runs with maps 0x00-0x7F to U+0000-U+007F, and
// style names are mostly ASCII. Anything else goes to the system conversion.
int ansiToWideTerminated(const char *text, std::size_t length, char16_t *out, int outUnits, bool &asciiOnly);

// For a text of ASCII characters alone, none of them zero (the text whose
// wide name is the text widened unit for unit): writes it widened with a
// terminating zero unit, 2 * (text.size() + 1) bytes at out, UTF-16 units in
// the machine's order (as ansiToWideTerminated writes them), and gives true.
// For any other text, false: the widening stops early, and the bytes at out
// are unspecified, though never more than those 2 * (text.size() + 1).
// Inline: every record's name is widened by it, and the caller then needs
// no call and keeps its registers.
inline bool widenIfAsciiText(std::string_view text, std::uint8_t *out)
{
    if (byte_search::widenAsciiPrefix(text.data(), text.size(), out) != text.size())
        return false;
    const char16_t terminator = 0;
    std::memcpy(out + 2 * text.size(), &terminator, sizeof terminator);
    return true;
}

} // namespace orvo
