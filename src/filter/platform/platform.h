#pragma once
// The operating-system services the filter uses. This interface is the only
// way the filter reaches Win32 (platform_win32.cpp) or, in the native build,
// our emulation of it (win32_emulation.cpp, which also serves the tests).
// Every call is made on the caller's thread.
#include <cstddef>
#include <cstdint>

namespace orvo::platform {

using GlobalHandle = void *;
using FileHandle = void *;

// Movable global memory (GlobalAlloc and friends, GMEM_MOVEABLE | GMEM_ZEROINIT).
GlobalHandle globalAlloc(std::size_t size);                        // null on failure
GlobalHandle globalReAlloc(GlobalHandle block, std::size_t size);  // null on failure; old block still valid
void *globalLock(GlobalHandle block);                              // null on failure
void globalUnlock(GlobalHandle block);
std::size_t globalSize(GlobalHandle block);                        // 0 for a bad handle
void globalFree(GlobalHandle block);

// Large pages, for memory the caller is about to fill from one end to the
// other (a large sheet's model, a large output block): advised to the system
// before it is first touched, its large-page-aligned part is then mapped a
// large page at a time, not a 4 KB page per fault, and fewer address
// translations miss. Only advice: the memory, its contents and its owner are
// as before, and the parts of the range outside whole large pages keep small
// ones (memory aligned to largePageSize() has none). Windows gives large
// pages only with a privilege a host rarely holds, so there the filter keeps
// small pages: largePageSize() is 0 and nothing is advised.
std::size_t largePageSize();
void adviseLargePages(void *memory, std::size_t bytes);

// Synchronous file output at the file's current position.
bool writeFile(FileHandle file, const void *bytes, std::uint32_t count, std::uint32_t *written);
bool setEndOfFile(FileHandle file);
inline FileHandle invalidFileHandle() { return reinterpret_cast<FileHandle>(static_cast<std::intptr_t>(-1)); }

// Conversions with the ANSI code page and no default character; the answers
// of WideCharToMultiByte / MultiByteToWideChar: units or bytes written
// (terminator included when the source length is -1), the size needed when
// the output length is 0, and 0 on failure or when the output does not fit.
// UTF-16 to ANSI maps a character only to the byte that stands for it in the
// code page, never to a look-alike ("best fit": a fullwidth brace to "{", a
// fraction slash to "/"), which would give CSS structure to text that had
// none; any other character becomes "?". (WC_NO_BEST_FIT_CHARS.)
int wideToAnsi(const char16_t *source, int sourceUnits, char *out, int outBytes);
int ansiToWide(const char *source, int sourceBytes, char16_t *out, int outUnits);

// Text lengths (lstrlenW): units before the terminator, 0 if unreadable.
int wideLength(const char16_t *text);

// Pointer probes (IsBadReadPtr, IsBadWritePtr, IsBadStringPtrA): true when the
// range cannot be accessed. A null pointer is always bad.
bool isBadReadPtr(const void *p, std::size_t bytes);
bool isBadWritePtr(void *p, std::size_t bytes);
bool isBadStringPtr(const char *text, std::size_t maxBytes);

// Horizontal pixels per logical inch of the screen.
int screenDpiX();

// A system colour as 0x00BBGGRR (GetSysColor).
std::uint32_t systemColour(int index);

// Shows the wait cursor for its lifetime and restores the previous one.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

private:
    void *previous_;
};

} // namespace orvo::platform
