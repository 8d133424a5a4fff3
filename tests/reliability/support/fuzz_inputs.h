#pragma once
// How the fuzz targets turn their input bytes into filter inputs. Shared
// with the corpus replay test, so a committed corpus file means the same
// call in both.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvo::rel {

// Import text from fuzz bytes. The first byte may select a UTF-16 form:
//   0x01  the rest widened to UTF-16 with the mark FEFF (Latin-1 units)
//   0x02  the same, byte-swapped (mark FFFE)
//   0x03  the bytes FF FE, then the rest as raw units (odd lengths included)
//   0x04  the bytes FE FF, then the rest as raw units
// Any other first byte: all bytes as 8-bit text. Three zero bytes follow in
// every case, so an odd-length UTF-16 text still ends in a zero unit.
std::vector<std::uint8_t> importInputFromFuzz(const std::uint8_t *data, std::size_t size);

// Export input from fuzz bytes. The first byte selects the mode:
//   bit 0  file output instead of memory output
//   bit 1  structure-aware: the rest drives a builder that makes a
//          well-formed header, sections or extra items, table and records;
//          with bit 2 the last bytes then overwrite a few bytes of it
// Without bit 1 the rest is the block itself.
struct ExportInput {
    std::vector<std::uint8_t> block;
    bool fileOutput = false;
};
ExportInput exportInputFromFuzz(const std::uint8_t *data, std::size_t size);

// The bytes of a value fuzz target as a CSS declaration value, so the corpus
// of parseColour and parseLength can be replayed through the import.
std::vector<std::uint8_t> valueAsCss(const char *property, const std::uint8_t *data, std::size_t size);

} // namespace orvo::rel
