// ASCII case rules of CSS: names and keywords compare without regard to the
// case of A-Z only.
#pragma once

#include <string>
#include <string_view>

namespace orvocss::lower {

constexpr char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// Whether text equals lowerWord (already lower case) without regard to ASCII case.
constexpr bool equalsLower(std::string_view text, std::string_view lowerWord) {
    if (text.size() != lowerWord.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (lowerAscii(text[i]) != lowerWord[i])
            return false;
    return true;
}

// Whether two texts are equal without regard to ASCII case.
constexpr bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    return true;
}

inline std::string lowerCopy(std::string_view text) {
    std::string out(text);
    for (char &c : out)
        c = lowerAscii(c);
    return out;
}

} // namespace orvocss::lower
