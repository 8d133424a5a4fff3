#pragma once
// Reads a case file: the table-driven tests keep their cases as plain text,
// built into the test binary so that the native and the cross-built test read
// the same data without a path to it.
//
//   == title
//   the CSS lines
//   --
//   the expected dump, up to the next case (blank lines skipped)
//
// Lines starting with "#" outside the CSS are comments.
//
// In the CSS lines \t \r \v \f \0 \\ and \xNN stand for those bytes and
// \{N*C} for N copies of the character C; the lines are joined by line feeds,
// with none after the last.
#include <string>
#include <string_view>
#include <vector>

namespace orvo::test {

struct CssCase {
    std::string title;
    int line; // of the "==" line in the case file
    std::string css;
    std::string expected; // the dump, each line ending in "\n"
};

// fileName only names the file in the errors thrown for a malformed one.
std::vector<CssCase> readCaseFile(std::string_view text, std::string_view fileName);

} // namespace orvo::test
