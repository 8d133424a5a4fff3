/*
 * Walks the text once with two states, inside or outside a comment, and remembers just the
 * previous byte to recognise the two-byte comment marks.
 */
#include "byte_scan.h"

namespace orvo::bench {

std::size_t byteScan(std::string_view text)
{
    std::size_t blocks = 0;
    bool inComment = false;
    unsigned char previous = 0;
    for (const char byte : text) {
        const unsigned char c = static_cast<unsigned char>(byte);
        if (inComment) {
            if (previous == '*' && c == '/') {
                inComment = false;
                previous = 0;
                continue;
            }
        } else if (previous == '/' && c == '*') {
            inComment = true;
            previous = 0;
            continue;
        } else if (c == '}') {
            ++blocks;
        }
        previous = c;
    }
    return blocks;
}

} // namespace orvo::bench
