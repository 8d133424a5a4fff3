#pragma once
// The committed fuzz corpus, compiled in (see embed_corpus.cmake). Every
// array has one zero byte after its size bytes.
#include <cstddef>

namespace orvo::rel {

struct CorpusEntry {
    const char *target; // import, export, roundtrip, colour, length
    const char *name;
    const unsigned char *bytes;
    std::size_t size;
};

// Ends with an entry whose target is null.
extern const CorpusEntry corpusEntries[];

} // namespace orvo::rel
