#pragma once
// ASCII byte classes of the parser. Bytes are taken as unsigned numbers;
// nothing above 127 is a blank, a control byte, a letter or a digit.
namespace orvo {

// Space, tab, line feed, vertical tab, form feed, carriage return.
constexpr bool isBlankByte(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
// 0 to 31 and 127; every blank but the space is one.
constexpr bool isControlByte(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 32 || u == 127;
}
constexpr bool isDigitByte(char c) { return c >= '0' && c <= '9'; }
constexpr bool isAsciiAlnum(char c) {
    return isDigitByte(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
constexpr bool isHexDigitByte(char c) {
    return isDigitByte(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

} // namespace orvo
