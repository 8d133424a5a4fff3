#pragma once
// Text conversions of the tool. Style sheets arrive as UTF-8 (with or without
// a byte-order mark), UTF-16 with a byte-order mark, or 8-bit text in the ANSI
// code page. The filter reads either 8-bit ANSI text or UTF-16 that begins
// with a byte-order mark. Text that the ANSI code page holds whole (most
// style sheets are ASCII) is handed to it as 8-bit text; anything else as
// UTF-16, so that the filter's own conversion keeps every character the code
// page can hold.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvotool {

enum class InputEncoding { Auto, Ansi, Utf8, Utf16 };

// "auto", "ansi", "utf-8" (or "utf8"), "utf-16" (or "utf16"); throws ToolError.
InputEncoding parseInputEncoding(std::string_view name);

// The bytes to pass as Orvo_Import's cssText, terminator included.
struct FilterText {
    std::vector<char> bytes;
    bool wide = false;        // UTF-16 with a byte-order mark (else 8-bit ANSI text)
    const char *source = "";  // the encoding the input was read as
    std::size_t unheld = 0;   // characters the ANSI code page cannot hold (the filter reads "?")
};

// fileName appears in error messages. Throws ToolError for text that does not
// decode in the chosen encoding or that holds a zero character.
FilterText prepareFilterText(std::string_view fileBytes, InputEncoding encoding, std::string_view fileName);

// UTF-8 to UTF-16; returns false and the byte offset of the first bad
// sequence when the text is not valid UTF-8.
bool utf8ToUtf16(std::string_view text, std::u16string &out, std::size_t *badOffset = nullptr);
// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string utf16ToUtf8(std::u16string_view text);

// The system ANSI code page (Windows-1252 natively, the process's code page
// on Windows), used for the 8-bit face names in records and for the CSS text
// that the export writes.
std::string ansiToUtf8(std::string_view text);
std::u16string ansiToUtf16(std::string_view text);
// Characters the code page cannot hold become '?' (look-alikes too, as in the
// filter).
std::string utf16ToAnsi(std::u16string_view text);
// Whether the text comes back unchanged from the ANSI code page.
bool fitsAnsiCodePage(std::u16string_view text);
// "Windows-1252" natively; on Windows, the process's code page ("code page 932").
std::string ansiCodePageName();

bool isPlainAscii(std::string_view text);

} // namespace orvotool
