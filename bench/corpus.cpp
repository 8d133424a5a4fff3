/*
 * Loads a fixed list of style sheets from one directory, picked at run time by an environment
 * variable or else at build time; a file that cannot be read or is empty stays in the list, marked
 * as not present.
 */
#include "corpus.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#ifndef ORVOCSS_BENCH_CORPUS_DIR
#define ORVOCSS_BENCH_CORPUS_DIR "corpus"
#endif

namespace orvo::bench {

namespace {
// Kept in step with the list in fetch-corpus.sh.
const char *const corpusNames[] = {
    "bootstrap-5.3.8.css", "bulma-1.0.4.css", "foundation-6.9.0.css", "tailwind-2.2.19.css", "pure-3.0.0.css",
};
} // namespace

std::string corpusDirectory()
{
    // A variable set to nothing counts as unset.
    if (const char *dir = std::getenv("ORVOCSS_BENCH_CORPUS"); dir && *dir)
        return dir;
    return ORVOCSS_BENCH_CORPUS_DIR;
}

bool readWholeFile(const std::string &path, std::string &text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

std::vector<CorpusFile> loadCorpus()
{
    std::vector<CorpusFile> files;
    const std::string dir = corpusDirectory();
    for (const char *name : corpusNames) {
        CorpusFile file;
        file.name = name;
        file.present = readWholeFile(dir + "/" + name, file.text) && !file.text.empty();
        // Keeps the rule that an entry marked as not present carries no text, whatever the read
        // left behind.
        if (!file.present)
            file.text.clear();
        files.push_back(std::move(file));
    }
    return files;
}

} // namespace orvo::bench
