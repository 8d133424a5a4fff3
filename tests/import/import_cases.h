#pragma once
// The cases of import_cases.txt, built into the test so that the native and
// the cross-built test read the same data without a path to it.
#include <string>
#include <vector>

namespace orvo::test {

struct ImportCase {
    std::string title;
    int line; // of the "==" line in import_cases.txt
    std::string css;
    std::string expected; // the dump, each line ending in "\n"
};

std::vector<ImportCase> loadImportCases();

} // namespace orvo::test
