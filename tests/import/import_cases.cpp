/*
 * Turns the case text compiled into the test into a list of ImportCase values. loadImportCases
 * goes through it line by line and keeps one state: outside a case, in its CSS, or in its expected
 * dump. CSS lines pass through unescape, while expected lines are taken as they stand. A malformed
 * escape or a text that ends within CSS throws, so a damaged case cannot drop out unnoticed.
 */
#include "import_cases.h"

#include <stdexcept>
#include <string_view>

namespace orvo::test {
namespace {

#include "import_cases_data.inc" // importCasesText: the bytes of import_cases.txt

int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    throw std::runtime_error("bad \\x escape in import_cases.txt");
}

// \t and \xNN in a CSS line; \{N*C} stands for N copies of the character C.
std::string unescape(std::string_view line)
{
    std::string out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '\\' || i + 1 == line.size()) {
            out += line[i];
            continue;
        }
        const char e = line[++i];
        if (e == 't') {
            out += '\t';
        } else if (e == 'x' && i + 2 < line.size()) {
            out += static_cast<char>(hexValue(line[i + 1]) * 16 + hexValue(line[i + 2]));
            i += 2;
        } else if (e == '{') {
            const std::size_t star = line.find('*', i);
            const std::size_t close = line.find('}', i);
            // Exactly one character may stand between the star and the brace, so C cannot be a
            // closing brace itself. \{3*a} gives "aaa".
            if (star == std::string_view::npos || close != star + 2)
                throw std::runtime_error("bad \\{N*C} in import_cases.txt");
            out.append(std::stoul(std::string(line.substr(i + 1, star - i - 1))), line[star + 1]);
            i = close;
        } else {
            // Any other escape keeps its backslash, so CSS's own escapes reach the parser
            // unchanged.
            out += '\\';
            out += e;
        }
    }
    return out;
}

} // namespace

std::vector<ImportCase> loadImportCases()
{
    const std::string_view text(reinterpret_cast<const char *>(importCasesText), sizeof importCasesText);
    std::vector<ImportCase> cases;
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

        // Tested before the state, so such a line opens a new case even within CSS; a line
        // starting with "#" is a comment only outside CSS, where it can be an id selector.
        if (line.starts_with("== ")) {
            cases.push_back({std::string(line.substr(3)), lineNumber, {}, {}});
            where = InCss;
        } else if (where == InCss) {
            if (line == "--") {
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
        throw std::runtime_error("import_cases.txt ends inside a case's CSS");
    return cases;
}

} // namespace orvo::test
