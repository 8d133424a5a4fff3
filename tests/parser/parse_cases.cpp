/*
 * Turns the built-in case text into ParseCase records. One pass cuts it into lines and moves
 * between three states: outside any case, in a case's CSS, and in its expected dump. CSS lines are
 * unescaped on the way in, while expected lines are copied as they stand. A bad \x escape or a
 * last case without its "--" throws.
 */
#include "parse_cases.h"

#include <stdexcept>
#include <string_view>

namespace orvo::test {

namespace {

#include "parse_cases_data.inc" // parseCasesText: the bytes of parse_cases.txt

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    throw std::runtime_error("bad \\x escape in parse_cases.txt");
}

// \t \r \v \f \0 \\ and \xNN in a CSS line.
std::string unescape(std::string_view line) {
    std::string out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        // A backslash at the end of the line has nothing to escape and is kept.
        if (line[i] != '\\' || i + 1 == line.size()) {
            out += line[i];
            continue;
        }
        const char e = line[++i];
        switch (e) {
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 'v': out += '\v'; break;
        case 'f': out += '\f'; break;
        case '0': out += '\0'; break;
        case '\\': out += '\\'; break;
        case 'x':
            if (i + 2 >= line.size())
                throw std::runtime_error("short \\x escape in parse_cases.txt");
            // \xe9 gives 14 * 16 + 9 = 233, stored as one byte.
            out += static_cast<char>(hexValue(line[i + 1]) * 16 + hexValue(line[i + 2]));
            i += 2;
            break;
        // An unknown escape keeps its backslash, so \2 stays two characters.
        default: out += '\\'; out += e; break;
        }
    }
    return out;
}

} // namespace

std::vector<ParseCase> loadParseCases() {
    const std::string_view text(reinterpret_cast<const char *>(parseCasesText), sizeof parseCasesText);
    std::vector<ParseCase> cases;
    enum { Outside, InCss, InExpected } where = Outside;
    int lineNumber = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);

        // Tested before the state, so this opens a new case even in the middle of CSS. The "#"
        // test comes after the CSS branch: "#main {}" there is CSS, not a comment.
        if (line.starts_with("== ")) {
            cases.push_back({std::string(line.substr(3)), lineNumber, {}, {}});
            where = InCss;
        } else if (where == InCss) {
            if (line == "--") {
                // pop_back on an empty string is undefined, so a case with no CSS lines skips it.
                if (!cases.back().css.empty())
                    cases.back().css.pop_back(); // no line feed after the last CSS line
                where = InExpected;
            } else {
                cases.back().css += unescape(line) + "\n";
            }
        } else if (line.starts_with("#")) {
            where = Outside;
        } else if (where == InExpected && !line.empty()) {
            cases.back().expected += std::string(line) + "\n";
        }
    }
    if (where == InCss)
        throw std::runtime_error("parse_cases.txt: last case has no \"--\" line");
    return cases;
}

} // namespace orvo::test
