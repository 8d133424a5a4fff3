/* The Win32 names a host uses to make and read the blocks it exchanges with
 * the filter (GlobalAlloc, GlobalLock, ...), and that the filter's platform
 * adapter and the tests use. On Windows this is <windows.h>. In the native
 * build it declares the same subset, which the library orvocss_win32emu
 * implements, so that one source serves both builds. Usable from C and C++.
 * Text in UTF-16 is WCHAR: wchar_t on Windows, char16_t natively; in C++
 * write u"" literals and cast with asWide() where a WCHAR pointer is wanted. */
#ifndef ORVOCSS_WIN32_API_H
#define ORVOCSS_WIN32_API_H
#ifdef _WIN32
#  ifndef WIN32_LEAN_AND_MEAN
#    define WIN32_LEAN_AND_MEAN
#  endif
#  ifndef NOMINMAX
#    define NOMINMAX
#  endif
#  include <windows.h>
#else
#  include <stddef.h>
#  include <stdint.h>
#  ifndef __cplusplus
#    include <uchar.h> /* char16_t */
#  endif

#  if defined(ORVOCSS_WIN32EMU_BUILDING)
// Keeps these functions exported when the library is compiled with hidden symbol visibility; a
// program that merely calls them needs no marking, so there the macro is empty.
#    define ORVO_EMU_API __attribute__((visibility("default")))
#  else
#    define ORVO_EMU_API
#  endif
#  define WINAPI

typedef int BOOL;
typedef uint8_t BYTE;
typedef uint16_t WORD;
// Fixed at 32 bits rather than spelled unsigned long, which is 64 bits wide on many native
// platforms and would change sizes and wraparound.
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef unsigned int UINT;
typedef uintptr_t UINT_PTR;
typedef uintptr_t ULONG_PTR;
typedef size_t SIZE_T;
// A distinct type in C++, so u"" literals match it directly, while L"" literals have type wchar_t
// and do not.
typedef char16_t WCHAR;
typedef char CHAR;
typedef void *LPVOID;
typedef const void *LPCVOID;
typedef void *HANDLE;
// Natively the handle types are all plain void pointers, so the compiler accepts an HDC or a file
// HANDLE where an HGLOBAL is due.
typedef void *HGLOBAL;
typedef void *HWND;
typedef void *HDC;
typedef void *HCURSOR;
typedef void *HINSTANCE;
typedef DWORD *LPDWORD;
typedef LONG *PLONG;
typedef BOOL *LPBOOL;
typedef char *LPSTR;
typedef const char *LPCSTR;
typedef const char *LPCCH;
typedef WCHAR *LPWSTR;
typedef const WCHAR *LPCWSTR;
typedef const WCHAR *LPCWCH;
// Declared but not defined here: callers can pass a pointer or null, but cannot create one of
// these structures.
typedef struct _OVERLAPPED OVERLAPPED, *LPOVERLAPPED;
typedef struct _SECURITY_ATTRIBUTES SECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;

#  define TRUE 1
#  define FALSE 0
// Going through intptr_t sign-extends -1 to pointer width, so all bits are set. The value is not
// null, and a null test does not detect it.
#  define INVALID_HANDLE_VALUE ((HANDLE)(intptr_t)-1)
#  define INVALID_SET_FILE_POINTER ((DWORD)-1)
#  define INVALID_FILE_SIZE ((DWORD)0xFFFFFFFF)
// Cuts the number to 16 bits and widens it to a pointer: 32512 becomes address 0x7F00. The result
// carries a number, not text, and must not be dereferenced.
#  define MAKEINTRESOURCEA(i) ((LPSTR)(ULONG_PTR)((WORD)(i)))

// Global memory
#  define GMEM_FIXED 0x0000
#  define GMEM_MOVEABLE 0x0002
#  define GMEM_ZEROINIT 0x0040
// 0x0002 | 0x0040 = 0x0042: a movable block whose bytes start as zero.
#  define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)

// Files
#  define GENERIC_READ 0x80000000u
#  define GENERIC_WRITE 0x40000000u
#  define FILE_SHARE_READ 0x1
#  define FILE_SHARE_WRITE 0x2
#  define CREATE_NEW 1
#  define CREATE_ALWAYS 2
#  define OPEN_EXISTING 3
#  define OPEN_ALWAYS 4
#  define TRUNCATE_EXISTING 5
#  define FILE_ATTRIBUTE_NORMAL 0x80
#  define FILE_BEGIN 0
#  define FILE_CURRENT 1
#  define FILE_END 2
// The cast wraps the negative number to unsigned: -10 becomes 0xFFFFFFF6.
#  define STD_INPUT_HANDLE ((DWORD)-10)
#  define STD_OUTPUT_HANDLE ((DWORD)-11)
#  define STD_ERROR_HANDLE ((DWORD)-12)

// Errors (GetLastError)
#  define ERROR_SUCCESS 0
#  define ERROR_FILE_NOT_FOUND 2
#  define ERROR_ACCESS_DENIED 5
#  define ERROR_INVALID_HANDLE 6
#  define ERROR_NOT_ENOUGH_MEMORY 8
#  define ERROR_INVALID_PARAMETER 87
#  define ERROR_INSUFFICIENT_BUFFER 122
#  define ERROR_INVALID_FLAGS 1004
#  define ERROR_NOT_LOCKED 158

// Text conversion
#  define CP_ACP 0
#  define CP_UTF8 65001
#  define WC_NO_BEST_FIT_CHARS 0x400

// Screen
#  define LOGPIXELSX 88
#  define LOGPIXELSY 90

// System colours
#  define COLOR_SCROLLBAR 0
#  define COLOR_BACKGROUND 1
// Shares index 1 with COLOR_BACKGROUND, so the two cannot both be case labels in one switch; the
// 3D names below pair up with the BTN names in the same way.
#  define COLOR_DESKTOP 1
#  define COLOR_ACTIVECAPTION 2
#  define COLOR_INACTIVECAPTION 3
#  define COLOR_MENU 4
#  define COLOR_WINDOW 5
#  define COLOR_WINDOWFRAME 6
#  define COLOR_MENUTEXT 7
#  define COLOR_WINDOWTEXT 8
#  define COLOR_CAPTIONTEXT 9
#  define COLOR_ACTIVEBORDER 10
#  define COLOR_INACTIVEBORDER 11
#  define COLOR_APPWORKSPACE 12
#  define COLOR_HIGHLIGHT 13
#  define COLOR_HIGHLIGHTTEXT 14
#  define COLOR_BTNFACE 15
#  define COLOR_3DFACE 15
#  define COLOR_BTNSHADOW 16
#  define COLOR_3DSHADOW 16
#  define COLOR_GRAYTEXT 17
#  define COLOR_BTNTEXT 18
#  define COLOR_INACTIVECAPTIONTEXT 19
#  define COLOR_BTNHIGHLIGHT 20
#  define COLOR_3DHIGHLIGHT 20
#  define COLOR_3DDKSHADOW 21
#  define COLOR_3DLIGHT 22
#  define COLOR_INFOTEXT 23
#  define COLOR_INFOBK 24
// Index 25 has no name here, so a table indexed by these constants needs 31 slots, not 30.
#  define COLOR_HOTLIGHT 26
#  define COLOR_GRADIENTACTIVECAPTION 27
#  define COLOR_GRADIENTINACTIVECAPTION 28
#  define COLOR_MENUHILIGHT 29
#  define COLOR_MENUBAR 30

// Cursors
#  define IDC_ARROW MAKEINTRESOURCEA(32512)
#  define IDC_WAIT MAKEINTRESOURCEA(32514)

#  ifdef __cplusplus
extern "C" {
#  endif

ORVO_EMU_API DWORD WINAPI GetLastError(void);
ORVO_EMU_API DWORD WINAPI GetCurrentProcessId(void);
ORVO_EMU_API void WINAPI SetLastError(DWORD error);

ORVO_EMU_API HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes);
// Size comes before flags, the reverse of GlobalAlloc; both are integers, so swapped arguments
// still compile.
ORVO_EMU_API HGLOBAL WINAPI GlobalReAlloc(HGLOBAL block, SIZE_T bytes, UINT flags);
// A movable block's handle is not its address: the bytes are reached through the pointer returned
// here, and a GlobalUnlock balances the call.
ORVO_EMU_API LPVOID WINAPI GlobalLock(HGLOBAL block);
// In Win32, zero also means that the last lock was released, so zero alone is not a failure;
// GetLastError tells the cases apart.
ORVO_EMU_API BOOL WINAPI GlobalUnlock(HGLOBAL block);
// Win32 may round an allocation up, so this can exceed the size requested; the length of the data
// has to come from the data itself, as with usedSize in a list header.
ORVO_EMU_API SIZE_T WINAPI GlobalSize(HGLOBAL block);
// Success is reported as null, and failure returns the handle, the opposite of GlobalAlloc.
ORVO_EMU_API HGLOBAL WINAPI GlobalFree(HGLOBAL block);

// Failure gives INVALID_HANDLE_VALUE rather than null.
ORVO_EMU_API HANDLE WINAPI CreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                                       DWORD disposition, DWORD flags, HANDLE templateFile);
ORVO_EMU_API BOOL WINAPI CloseHandle(HANDLE handle);
ORVO_EMU_API BOOL WINAPI DeleteFileA(LPCSTR name);
ORVO_EMU_API HANDLE WINAPI GetStdHandle(DWORD which);
ORVO_EMU_API BOOL WINAPI WriteFile(HANDLE file, LPCVOID bytes, DWORD count, LPDWORD written,
                                   LPOVERLAPPED overlapped);
ORVO_EMU_API BOOL WINAPI ReadFile(HANDLE file, LPVOID bytes, DWORD count, LPDWORD read, LPOVERLAPPED overlapped);
// Cuts or extends the file at its current position, so SetFilePointer has to come first.
ORVO_EMU_API BOOL WINAPI SetEndOfFile(HANDLE file);
ORVO_EMU_API DWORD WINAPI SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD method);
ORVO_EMU_API DWORD WINAPI GetFileSize(HANDLE file, LPDWORD sizeHigh);

// With outBytes 0 the call returns the size needed. A sourceUnits of -1 counts the terminator in;
// an explicit length adds none to the output.
ORVO_EMU_API int WINAPI WideCharToMultiByte(UINT codePage, DWORD flags, LPCWCH source, int sourceUnits, LPSTR out,
                                            int outBytes, LPCCH defaultChar, LPBOOL usedDefaultChar);
ORVO_EMU_API int WINAPI MultiByteToWideChar(UINT codePage, DWORD flags, LPCCH source, int sourceBytes, LPWSTR out,
                                            int outUnits);
ORVO_EMU_API int WINAPI lstrlenW(LPCWSTR text);
ORVO_EMU_API int WINAPI lstrlenA(LPCSTR text);
ORVO_EMU_API int WINAPI lstrcmpA(LPCSTR a, LPCSTR b);

ORVO_EMU_API BOOL WINAPI IsBadReadPtr(const void *p, UINT_PTR bytes);
ORVO_EMU_API BOOL WINAPI IsBadWritePtr(LPVOID p, UINT_PTR bytes);
ORVO_EMU_API BOOL WINAPI IsBadStringPtrA(LPCSTR text, UINT_PTR maxBytes);

ORVO_EMU_API HDC WINAPI GetDC(HWND window);
ORVO_EMU_API int WINAPI ReleaseDC(HWND window, HDC dc);
// With LOGPIXELSX this gives pixels per inch, which links pixels to twips: at 96, one pixel is
// 1440 / 96 = 15 twips.
ORVO_EMU_API int WINAPI GetDeviceCaps(HDC dc, int index);
// The result is laid out as 0x00BBGGRR, the same byte order as textColor and backColor in a style
// record.
ORVO_EMU_API DWORD WINAPI GetSysColor(int index);

ORVO_EMU_API HCURSOR WINAPI LoadCursorA(HINSTANCE module, LPCSTR name);
// Returns the previous cursor, which lets a caller show IDC_WAIT and put the old one back
// afterwards.
ORVO_EMU_API HCURSOR WINAPI SetCursor(HCURSOR cursor);
ORVO_EMU_API HCURSOR WINAPI GetCursor(void);

#  ifdef __cplusplus
} /* extern "C" */
#  endif
#endif

#ifdef __cplusplus
// UTF-16 text as the WCHAR pointers the Win32 names take (wchar_t is 16 bits
// on Windows, so this is a plain reinterpretation there).
inline const WCHAR *asWide(const char16_t *text) { return reinterpret_cast<const WCHAR *>(text); }
// Chosen for writable buffers, such as the out argument of MultiByteToWideChar; the cast copies
// nothing, so writes land in the caller's own char16_t array.
inline WCHAR *asWide(char16_t *text) { return reinterpret_cast<WCHAR *>(text); }
#endif

#endif /* ORVOCSS_WIN32_API_H */
