#pragma once
// The exported functions wrapped for the reliability tests and fuzzers: the
// input is copied into a global block of exactly its size, results are copied
// out and their blocks freed, and what the call left behind (blocks, locks,
// heap blocks beyond its result) is measured right around it. Written against
// the Win32 names so that one source serves the native build and the DLL.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <orvocss/win32_api.h>
#include "support/emulation_probe.h"
#include "support/global_block.h"

namespace orvo::rel {

// The host's side of a call: a movable global block it owns.
using test::GlobalBlock;

// A fault to inject into one call (natively; ignored where there is none).
struct FaultPlan {
    FaultSite site;
    std::size_t k;
    FaultMode mode = FaultMode::Once;
};

struct CallEffects {
    bool handleWritten = false; // styleDataOut or textOut was changed
    bool faultFired = false;    // the planned fault happened during the call
    std::size_t operations = 0; // operations of the planned fault's kind the call made
    std::string leftOver;       // empty, or what the call left behind
};

struct ImportResult : CallEffects {
    int code = -1;
    std::vector<std::uint8_t> block; // the StyleListBlock, whole, when code is 0
};

// text: zero-terminated 8-bit or UTF-16 text, as Orvo_Import takes it.
ImportResult importText(const void *text, const FaultPlan *fault = nullptr);

struct ExportResult : CallEffects {
    int code = -1;
    std::string text;            // the text produced (memory) or what the file holds afterwards
    std::size_t blockSize = 0;   // memory output: the size of the text block
    std::uint32_t byteCount = 0; // as reported; 0xFFFFFFFF when not written
};

// The most text an export may write for a block of blockBytes bytes. Every
// style written is a record of at least the 274-byte header and its name; its
// rule is the name (one byte per unit) and well under 1000 bytes of
// declarations, so four bytes of text per byte of block are never reached.
constexpr std::size_t exportTextBound(std::size_t blockBytes) { return 4 * blockBytes; }

ExportResult exportMemory(HGLOBAL block, const FaultPlan *fault = nullptr);
ExportResult exportMemory(const void *block, std::size_t size);
// File output into a scratch file opened for this process; text is what the
// file holds after the call (also after a failure).
ExportResult exportFile(HGLOBAL block, const FaultPlan *fault = nullptr);
ExportResult exportFile(const void *block, std::size_t size);

// CSS text as 8-bit text with a terminator, or as UTF-16 with a mark in the
// given byte order (little-endian units swapped when swapped is true).
std::vector<std::uint8_t> terminated(const std::string &css);
std::vector<std::uint8_t> utf16Text(const std::u16string &text, bool swapped);

// A UTF-16 name in the ANSI code page, as the export writes it.
std::string ansiName(const std::u16string &name);

bool isFilterCode(int code);

} // namespace orvo::rel
