// parseColour on arbitrary text: the answer is "no colour" or a 24-bit
// value, trailing white space changes nothing, and the letter case of a
// name or an rgb( form changes nothing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "tables/colours.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::string text(reinterpret_cast<const char *>(data), size);
    orvo::ColourValue v = orvo::parseColour(text);
    FUZZ_CHECK(v == orvo::noColour || (v >= 0 && v <= 0xFFFFFF), "colour %#x for '%s'", static_cast<unsigned>(v),
               text.c_str());
    if (text.find('\0') != std::string::npos) return 0;
    FUZZ_CHECK(orvo::parseColour(text + " \t\r\n") == v, "trailing blanks change '%s'", text.c_str());
    if (!text.empty() && text[0] != '#') {
        std::string upper = text;
        for (char &c : upper) if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        FUZZ_CHECK(orvo::parseColour(upper) == v, "letter case changes '%s'", text.c_str());
    }
    return 0;
}
