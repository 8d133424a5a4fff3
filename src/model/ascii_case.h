#pragma once
// Lowering ASCII letters ("A" to "Z"; no other byte changes) for the
// lookups that match without regard to case, eight bytes at a time.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace orvo {

constexpr char lowerAsciiByte(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether text, with its ASCII letters lowered, is exactly lower (a keyword
// written in lower case).
constexpr bool equalsLowerAscii(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (lowerAsciiByte(text[i]) != lower[i])
            return false;
    return true;
}

// Eight bytes at once: a byte below 128 whose low seven bits lie from "A" to
// "Z" gains the bit 0x20. No sum below carries into the next byte, as no
// byte's low seven bits exceed 0x7F.
constexpr std::uint64_t lowerAsciiWord(std::uint64_t x) {
    constexpr std::uint64_t ones = 0x0101010101010101;
    const std::uint64_t low7 = x & (0x7F * ones);
    const std::uint64_t atLeastA = low7 + (0x80 - 'A') * ones; // top bit: low7 >= "A"
    const std::uint64_t pastZ = low7 + (0x80 - 'Z' - 1) * ones; // top bit: low7 > "Z"
    const std::uint64_t upper = atLeastA & ~pastZ & ~x & (0x80 * ones);
    return x | (upper >> 2);
}

// The text with its ASCII letters lowered, written to out (room for
// text.size() bytes; out may be where the text is).
inline void lowerAsciiInto(std::string_view text, char *out) {
    const char *in = text.data();
    std::size_t n = text.size();
    for (; n >= 8; n -= 8, in += 8, out += 8) {
        std::uint64_t word;
        std::memcpy(&word, in, 8);
        word = lowerAsciiWord(word);
        std::memcpy(out, &word, 8);
    }
    for (std::size_t i = 0; i < n; ++i)
        out[i] = lowerAsciiByte(in[i]);
}

} // namespace orvo
