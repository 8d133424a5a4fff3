// orvo::platform as thin calls to the Win32 names: the Windows API in the DLL,
// the emulation (orvocss_win32emu) in the native build.
#include "filter/platform/platform.h"

#include <orvocss/win32_api.h>

namespace orvo::platform {

namespace {
// Shared by allocation and reallocation, so bytes gained when a block grows are zero too.
constexpr UINT movableZeroed = GMEM_MOVEABLE | GMEM_ZEROINIT;
}

GlobalHandle globalAlloc(std::size_t size) { return GlobalAlloc(movableZeroed, size); }

// On success use only the returned handle, since the old one may be dead. On null the old block is
// still valid and still the caller's to free.
GlobalHandle globalReAlloc(GlobalHandle block, std::size_t size) { return GlobalReAlloc(block, size, movableZeroed); }

void *globalLock(GlobalHandle block) { return block ? GlobalLock(block) : nullptr; }

// The result is dropped because GlobalUnlock returns FALSE both on failure and when the last lock
// is released.
void globalUnlock(GlobalHandle block) { GlobalUnlock(block); }

std::size_t globalSize(GlobalHandle block) { return block ? GlobalSize(block) : 0; }

void globalFree(GlobalHandle block) {
    if (block)
        GlobalFree(block);
}

bool writeFile(FileHandle file, const void *bytes, std::uint32_t count, std::uint32_t *written) {
    DWORD done = 0;
    BOOL ok = WriteFile(file, bytes, count, &done, nullptr);
    // Set on failure too. Success can still be short: the emulation's write fault turns a count of
    // 10 into 5 and returns TRUE, so callers must compare the counts.
    if (written)
        *written = done;
    return ok != FALSE;
}

bool setEndOfFile(FileHandle file) { return SetEndOfFile(file) != FALSE; }

// A character the code page lacks becomes the default character, not a look-alike. With outBytes 0
// the result is the size needed; sourceUnits -1 counts the terminator, so "ab" gives 3.
int wideToAnsi(const char16_t *source, int sourceUnits, char *out, int outBytes) {
    return WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, asWide(source), sourceUnits, out, outBytes, nullptr,
                               nullptr);
}

int ansiToWide(const char *source, int sourceBytes, char16_t *out, int outUnits) {
    return MultiByteToWideChar(CP_ACP, 0, source, sourceBytes, asWide(out), outUnits);
}

int wideLength(const char16_t *text) { return text ? lstrlenW(asWide(text)) : 0; }

// Null counts as bad even for zero bytes, a range IsBadReadPtr itself accepts.
bool isBadReadPtr(const void *p, std::size_t bytes) { return !p || IsBadReadPtr(p, bytes) != FALSE; }

bool isBadWritePtr(void *p, std::size_t bytes) { return !p || IsBadWritePtr(p, bytes) != FALSE; }

bool isBadStringPtr(const char *text, std::size_t maxBytes) { return !text || IsBadStringPtrA(text, maxBytes) != FALSE; }

int screenDpiX() {
    HDC screen = GetDC(nullptr);
    if (!screen)
        return 96;
    int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

std::uint32_t systemColour(int index) { return GetSysColor(index); }

// SetCursor returns the cursor it replaces, which the destructor puts back, so nested instances
// unwind in reverse order.
WaitCursor::WaitCursor() : previous_(SetCursor(LoadCursorA(nullptr, IDC_WAIT))) {}

WaitCursor::~WaitCursor() { SetCursor(static_cast<HCURSOR>(previous_)); }

} // namespace orvo::platform
