#include "import/ansi_text.h"

#include "filter/platform/platform.h"

namespace orvo {

int ansiToWideTerminated(const char *text, std::size_t length, char16_t *out, int outUnits, bool &asciiOnly)
{
    asciiOnly = false;
    if (outUnits < 1 || length > static_cast<std::size_t>(outUnits) - 1)
        return platform::ansiToWide(text, -1, out, outUnits);
    const std::size_t widened = byte_search::widenAsciiPrefix(text, length, out);
    if (text[widened] == 0) { // the terminator, or a zero byte before it
        out[widened] = 0;
        asciiOnly = widened == length;
        return static_cast<int>(widened + 1);
    }
    // A byte beyond ASCII: what was written is rewritten (or, on failure,
    // not counted) by the system's answer.
    return platform::ansiToWide(text, -1, out, outUnits);
}

} // namespace orvo
