/*
 * Splits a case file into cases with a small state machine that goes line by line from title to
 * CSS to expected dump. Escapes are expanded in the CSS lines alone; titles and dump lines are
 * taken literally. Format errors found here are thrown as a runtime_error that starts with the
 * file name.
 */
#include "case_file.h"

#include <stdexcept>

namespace orvo::test {
namespace {

// Being noreturn lets hexValue end in this call without returning a value.
[[noreturn]] void malformed(std::string_view fileName, const char *what)
{
    throw std::runtime_error(std::string(fileName) + ": " + what);
}

int hexValue(char c, std::string_view fileName)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    malformed(fileName, "bad \\x escape");
}

std::string unescape(std::string_view line, std::string_view fileName)
{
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
                malformed(fileName, "short \\x escape");
            // \x41 gives 4 * 16 + 1 = 65, the letter A.
            out += static_cast<char>(hexValue(line[i + 1], fileName) * 16 + hexValue(line[i + 2], fileName));
            i += 2;
            break;
        case '{': {
            const std::size_t star = line.find('*', i);
            const std::size_t close = line.find('}', i);
            // Exactly one byte must stand between the star and the first closing brace: \{3*a}
            // gives aaa, while a closing brace cannot itself be repeated.
            if (star == std::string_view::npos || close != star + 2)
                malformed(fileName, "bad \\{N*C}");
            out.append(std::stoul(std::string(line.substr(i + 1, star - i - 1))), line[star + 1]);
            i = close;
            break;
        }
        default: out += '\\'; out += e; break;
        }
    }
    return out;
}

} // namespace

std::vector<CssCase> readCaseFile(std::string_view text, std::string_view fileName)
{
    std::vector<CssCase> cases;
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

        // Tested before the state, so a title line starts a new case even inside CSS. The "#" test
        // comes after the CSS branch, which keeps ID selectors such as #footer; in the dump, such
        // a line ends the case.
        if (line.starts_with("== ")) {
            cases.push_back({std::string(line.substr(3)), lineNumber, {}, {}});
            where = InCss;
        } else if (where == InCss) {
            if (line == "--") {
                // An empty CSS part has no line feed to remove.
                if (!cases.back().css.empty())
                    cases.back().css.pop_back(); // no line feed after the last CSS line
                where = InExpected;
            } else {
                cases.back().css += unescape(line, fileName) + "\n";
            }
        } else if (line.starts_with("#")) {
            where = Outside;
        } else if (where == InExpected && !line.empty()) {
            cases.back().expected += std::string(line) + "\n";
        }
    }
    if (where == InCss)
        malformed(fileName, "the last case has no \"--\" line");
    return cases;
}

} // namespace orvo::test
