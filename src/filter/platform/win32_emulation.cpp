// The native build's "operating system": the Win32 operations the filter and
// the tests use, emulated over POSIX as callers rely on them, plus the test
// controls of win32_emulation.h. Built as one shared library so that every
// module of a process (filter, tests, tool) shares one handle table.
//
// The emulation is deliberately stricter than Windows where that catches
// mistakes: handles are not addresses (dereferencing one faults), every
// GlobalReAlloc returns a new handle, and a locked block can be neither
// reallocated nor freed.
#include "filter/platform/win32_emulation.h"
#include "filter/platform/heap_hooks.h"
#include "filter/platform/memory_probes.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <string>
#include <unordered_map>

#if defined(__has_include)
#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#endif
#endif
#ifndef ASAN_POISON_MEMORY_REGION
#define ASAN_POISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#endif

namespace {

using orvo::emulation::FaultMode;
using orvo::emulation::Operation;
using orvo::emulation::detail::probesAvailable;
using orvo::emulation::detail::rangeAccessible;
using orvo::emulation::detail::safeTerminator;

thread_local DWORD lastError = 0;

// ---------------------------------------------------------------------------
// Fault plans and heap accounting (per thread, trivially constructed so that
// operator new may consult them at any time).

struct FaultPlan {
    bool armed;
    FaultMode mode;
    std::uint64_t k; // 0: count only
    std::uint64_t count;
};
constexpr int operationKinds = static_cast<int>(Operation::Count_);
// Read by every operator new and delete of the process: the initial-exec
// model reaches them without a call into the dynamic linker each time (the
// library is loaded with the program, never opened later).
#define ORVO_EMU_FAST_TLS __attribute__((tls_model("initial-exec")))
ORVO_EMU_FAST_TLS thread_local FaultPlan plans[operationKinds] = {};
ORVO_EMU_FAST_TLS thread_local bool heapTracking = false;
ORVO_EMU_FAST_TLS thread_local long heapCount = 0;

bool injectFault(Operation op) {
    FaultPlan &plan = plans[static_cast<int>(op)];
    if (!plan.armed)
        return false;
    ++plan.count;
    if (plan.k == 0)
        return false;
    return plan.mode == FaultMode::OnlyKth ? plan.count == plan.k : plan.count >= plan.k;
}

// ---------------------------------------------------------------------------
// Allocation that bypasses operator new, so the emulation's own bookkeeping
// never counts as (or fails as) a heap allocation of the code under test.

template <class T> struct MallocAllocator {
    using value_type = T;
    MallocAllocator() = default;
    template <class U> MallocAllocator(const MallocAllocator<U> &) {}
    T *allocate(std::size_t n) {
        void *p = std::malloc(n * sizeof(T));
        if (!p)
            std::abort();
        return static_cast<T *>(p);
    }
    void deallocate(T *p, std::size_t) { std::free(p); }
    template <class U> bool operator==(const MallocAllocator<U> &) const { return true; }
};

// ---------------------------------------------------------------------------
// Global memory.

struct GlobalBlock {
    unsigned char *data;
    std::size_t size;
    unsigned locks;
    // What the C heap gave: a block cut by GlobalReAlloc keeps its memory,
    // and the bytes past size are out of bounds (poisoned under ASan).
    std::size_t capacity;
};

// Handles live in the non-canonical part of the address space: using one as
// a pointer faults at once.
constexpr std::uintptr_t globalTag = 0xA000000000000000u;
constexpr std::uintptr_t fileTag = 0xB000000000000000u;
constexpr std::uintptr_t tagMask = 0xF000000000000000u;

struct GlobalTable {
    std::mutex mutex;
    std::unordered_map<std::uintptr_t, GlobalBlock, std::hash<std::uintptr_t>, std::equal_to<std::uintptr_t>,
                       MallocAllocator<std::pair<const std::uintptr_t, GlobalBlock>>>
        blocks;
    std::uintptr_t nextId = 1;
    std::size_t locks = 0;

    HGLOBAL add(unsigned char *data, std::size_t size) {
        std::uintptr_t id = nextId++;
        blocks.emplace(id, GlobalBlock{data, size, 0, size});
        return reinterpret_cast<HGLOBAL>(globalTag | (id << 4));
    }
    GlobalBlock *find(HGLOBAL handle, std::uintptr_t *idOut = nullptr) {
        auto value = reinterpret_cast<std::uintptr_t>(handle);
        if ((value & tagMask) != globalTag || (value & 0xF) != 0)
            return nullptr;
        std::uintptr_t id = (value & ~tagMask) >> 4;
        auto it = blocks.find(id);
        if (it == blocks.end())
            return nullptr;
        if (idOut)
            *idOut = id;
        return &it->second;
    }
};

GlobalTable &globalTable() {
    // Never destroyed: blocks may be freed by static destructors elsewhere.
    alignas(GlobalTable) static unsigned char storage[sizeof(GlobalTable)];
    static GlobalTable *table = ::new (storage) GlobalTable;
    return *table;
}

constexpr unsigned char uninitialisedFill = 0xCD;

unsigned char *newBlockData(std::size_t size, bool zero) {
    // Zeroed memory comes from calloc, which need not write the fresh pages
    // of a large block: like the system's, they are zero until touched.
    if (zero)
        return static_cast<unsigned char *>(std::calloc(size ? size : 1, 1));
    auto *data = static_cast<unsigned char *>(std::malloc(size ? size : 1));
    if (data)
        std::memset(data, uninitialisedFill, size);
    return data;
}

// Gives the C heap back the whole of a block's memory, cut part included.
void releaseBlockData(const GlobalBlock &block) {
    ASAN_UNPOISON_MEMORY_REGION(block.data, block.capacity);
    std::free(block.data);
}

// ---------------------------------------------------------------------------
// Windows-1252, the ANSI code page of the emulation.

constexpr char16_t cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char16_t ansiToUnit(unsigned char byte) { return byte >= 0x80 && byte < 0xA0 ? cp1252High[byte - 0x80] : byte; }

// The byte for a unit, or '?' when the code page has none: the byte that
// MultiByteToWideChar turns back into the unit, never a look-alike.
unsigned char unitToAnsi(char16_t unit, bool *defaulted) {
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF))
        return static_cast<unsigned char>(unit);
    for (int i = 0; i < 32; ++i)
        if (cp1252High[i] == unit)
            return static_cast<unsigned char>(0x80 + i);
    *defaulted = true;
    return '?';
}

bool isAnsiCodePage(UINT codePage) { return codePage == CP_ACP || codePage == 1252; }

// ---------------------------------------------------------------------------
// Files: POSIX descriptors behind tagged handles.

HANDLE fileHandle(int fd) { return reinterpret_cast<HANDLE>(fileTag | (static_cast<std::uintptr_t>(fd) << 2)); }

int fileDescriptor(HANDLE handle) {
    auto value = reinterpret_cast<std::uintptr_t>(handle);
    if ((value & tagMask) != fileTag || (value & 3) != 0)
        return -1;
    return static_cast<int>((value & ~tagMask) >> 2);
}

DWORD errorFromErrno(int error) {
    switch (error) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS: return ERROR_ACCESS_DENIED;
    case EBADF: return ERROR_INVALID_HANDLE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    default: return ERROR_INVALID_PARAMETER;
    }
}

BOOL failWithErrno() {
    lastError = errorFromErrno(errno);
    return FALSE;
}

// ---------------------------------------------------------------------------
// Screen, colours, cursor.

std::atomic<int> dpi{96};

// Windows 10 defaults, 0x00BBGGRR.
constexpr DWORD rgb(unsigned r, unsigned g, unsigned b) { return r | (g << 8) | (b << 16); }
constexpr int colourCount = 31;
constexpr DWORD defaultColours[colourCount] = {
    rgb(200, 200, 200), rgb(0, 0, 0),       rgb(153, 180, 209), rgb(191, 205, 219), rgb(240, 240, 240),
    rgb(255, 255, 255), rgb(100, 100, 100), rgb(0, 0, 0),       rgb(0, 0, 0),       rgb(0, 0, 0),
    rgb(180, 180, 180), rgb(244, 247, 252), rgb(171, 171, 171), rgb(0, 120, 215),   rgb(255, 255, 255),
    rgb(240, 240, 240), rgb(160, 160, 160), rgb(109, 109, 109), rgb(0, 0, 0),       rgb(0, 0, 0),
    rgb(255, 255, 255), rgb(105, 105, 105), rgb(227, 227, 227), rgb(0, 0, 0),       rgb(255, 255, 225),
    rgb(0, 0, 0),       rgb(0, 102, 204),   rgb(185, 209, 234), rgb(215, 228, 242), rgb(51, 153, 255),
    rgb(240, 240, 240),
};
std::atomic<DWORD> colours[colourCount] = {};
std::atomic<bool> coloursReady{false};
std::mutex colourMutex;

void ensureColours() {
    if (coloursReady.load(std::memory_order_acquire))
        return;
    std::lock_guard<std::mutex> lock(colourMutex);
    if (coloursReady.load(std::memory_order_relaxed))
        return;
    for (int i = 0; i < colourCount; ++i)
        colours[i].store(defaultColours[i], std::memory_order_relaxed);
    coloursReady.store(true, std::memory_order_release);
}

const HCURSOR arrowCursor = reinterpret_cast<HCURSOR>(std::uintptr_t{0xC000000000010000u});
const HCURSOR busyCursor = reinterpret_cast<HCURSOR>(std::uintptr_t{0xC000000000020000u});
const HDC screenDc = reinterpret_cast<HDC>(std::uintptr_t{0xD000000000010000u});

constexpr int cursorHistorySize = 256;
thread_local HCURSOR currentCursor = nullptr; // null stands for the arrow
thread_local HCURSOR cursorLog[cursorHistorySize] = {};
thread_local int cursorLogCount = 0;

// ---------------------------------------------------------------------------
// What the two code-page conversions share.

// The units of a source text: sourceCount of them, or for -1 those up to and
// with its terminator; 0 (ERROR_INVALID_PARAMETER) when that is more than an
// int counts.
template <typename Unit> std::size_t sourceUnits(const Unit *source, int sourceCount) {
    std::size_t units = sourceCount == -1 ? std::char_traits<Unit>::length(source) + 1
                                          : static_cast<std::size_t>(sourceCount);
    if (units > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        lastError = ERROR_INVALID_PARAMETER;
        return 0;
    }
    return units;
}

// Converts the units that fit into out's outCount places, one for one; the
// count of units when all fitted, else 0 (ERROR_INSUFFICIENT_BUFFER).
template <typename From, typename To, typename Convert>
int convertUnits(const From *source, std::size_t units, To *out, int outCount, Convert convert) {
    std::size_t fits = units < static_cast<std::size_t>(outCount) ? units : static_cast<std::size_t>(outCount);
    for (std::size_t i = 0; i < fits; ++i)
        out[i] = convert(source[i]);
    if (fits < units) {
        lastError = ERROR_INSUFFICIENT_BUFFER;
        return 0;
    }
    return static_cast<int>(units);
}

// lstrlenA and lstrlenW: 0 for a null text or one that cannot be read up to
// its terminator (within an int's count of units).
int terminatedLength(const void *text, std::size_t unitBytes) {
    if (!text)
        return 0;
    long long n = safeTerminator(text, unitBytes, static_cast<std::size_t>(std::numeric_limits<int>::max()));
    return n < 0 ? 0 : static_cast<int>(n);
}

// IsBadReadPtr and IsBadWritePtr.
BOOL badRange(const void *p, UINT_PTR bytes, bool write) {
    if (bytes == 0)
        return FALSE;
    if (!p)
        return TRUE;
    return rangeAccessible(p, bytes, write) ? FALSE : TRUE;
}

// The block a handle names, or none with ERROR_INVALID_HANDLE.
GlobalBlock *knownBlock(GlobalTable &table, HGLOBAL handle, std::uintptr_t *id = nullptr) {
    GlobalBlock *block = table.find(handle, id);
    if (!block)
        lastError = ERROR_INVALID_HANDLE;
    return block;
}

// A block that may be moved or freed: known, and not locked. Stricter than
// Windows, so that a lock not paired before the move or the free is caught.
GlobalBlock *unlockedBlock(GlobalTable &table, HGLOBAL handle, std::uintptr_t &id) {
    GlobalBlock *block = knownBlock(table, handle, &id);
    if (!block)
        return nullptr;
    if (block->locks != 0) {
        lastError = ERROR_ACCESS_DENIED;
        return nullptr;
    }
    return block;
}

} // namespace

// ===========================================================================
// Win32 names

extern "C" {

DWORD WINAPI GetLastError(void) { return lastError; }
DWORD WINAPI GetCurrentProcessId(void) { return static_cast<DWORD>(::getpid()); }
void WINAPI SetLastError(DWORD error) { lastError = error; }

HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes) {
    if (injectFault(Operation::GlobalAlloc)) {
        lastError = ERROR_NOT_ENOUGH_MEMORY;
        return nullptr;
    }
    unsigned char *data = newBlockData(bytes, (flags & GMEM_ZEROINIT) != 0);
    if (!data) {
        lastError = ERROR_NOT_ENOUGH_MEMORY;
        return nullptr;
    }
    GlobalTable &table = globalTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    return table.add(data, bytes);
}

HGLOBAL WINAPI GlobalReAlloc(HGLOBAL handle, SIZE_T bytes, UINT flags) {
    if (injectFault(Operation::GlobalReAlloc)) {
        lastError = ERROR_NOT_ENOUGH_MEMORY;
        return nullptr;
    }
    GlobalTable &table = globalTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    std::uintptr_t id = 0;
    GlobalBlock *block = unlockedBlock(table, handle, id);
    if (!block)
        return nullptr;
    // The handle is new whatever happens to the memory.
    const unsigned char fill = (flags & GMEM_ZEROINIT) != 0 ? 0 : uninitialisedFill;
    GlobalBlock moved = *block;
    if (bytes <= block->capacity) {
        // A cut, or growth back into memory a cut left, stays where it lies,
        // as the system heap keeps a shrunk block in place: the C heap would
        // otherwise hand a large block's pages back at once and give fresh
        // ones (page faults) to the next large allocation.
        if (bytes < block->size) {
            ASAN_POISON_MEMORY_REGION(block->data + bytes, block->size - bytes);
        } else {
            ASAN_UNPOISON_MEMORY_REGION(block->data + block->size, bytes - block->size);
            std::memset(block->data + block->size, fill, bytes - block->size);
        }
    } else {
        // Grown where it lies when the C heap can do that, as Windows does: a
        // block that grows by a piece at a time is then not copied each time.
        ASAN_UNPOISON_MEMORY_REGION(block->data, block->capacity);
        auto *data = static_cast<unsigned char *>(std::realloc(block->data, bytes));
        if (!data) {
            ASAN_POISON_MEMORY_REGION(block->data + block->size, block->capacity - block->size);
            lastError = ERROR_NOT_ENOUGH_MEMORY;
            return nullptr;
        }
        std::memset(data + block->size, fill, bytes - block->size);
        moved.data = data;
        moved.capacity = bytes;
    }
    moved.size = bytes;
    table.blocks.erase(id);
    HGLOBAL result = table.add(moved.data, bytes);
    table.find(result)->capacity = moved.capacity;
    return result;
}

LPVOID WINAPI GlobalLock(HGLOBAL handle) {
    if (injectFault(Operation::GlobalLock)) {
        lastError = ERROR_NOT_ENOUGH_MEMORY;
        return nullptr;
    }
    GlobalTable &table = globalTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    GlobalBlock *block = knownBlock(table, handle);
    if (!block)
        return nullptr;
    if (block->size == 0) { // a zero-sized movable block has no memory to lock
        lastError = ERROR_NOT_ENOUGH_MEMORY;
        return nullptr;
    }
    ++block->locks;
    ++table.locks;
    return block->data;
}

BOOL WINAPI GlobalUnlock(HGLOBAL handle) {
    GlobalTable &table = globalTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    GlobalBlock *block = knownBlock(table, handle);
    if (!block)
        return FALSE;
    if (block->locks == 0) {
        lastError = ERROR_NOT_LOCKED;
        return FALSE;
    }
    --block->locks;
    --table.locks;
    if (block->locks == 0) {
        lastError = ERROR_SUCCESS;
        return FALSE;
    }
    return TRUE;
}

SIZE_T WINAPI GlobalSize(HGLOBAL handle) {
    GlobalTable &table = globalTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    GlobalBlock *block = knownBlock(table, handle);
    if (!block)
        return 0;
    return block->size;
}

HGLOBAL WINAPI GlobalFree(HGLOBAL handle) {
    if (!handle)
        return nullptr;
    GlobalTable &table = globalTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    std::uintptr_t id = 0;
    GlobalBlock *block = unlockedBlock(table, handle, id);
    if (!block)
        return handle;
    releaseBlockData(*block);
    table.blocks.erase(id);
    return nullptr;
}

HANDLE WINAPI CreateFileA(LPCSTR name, DWORD access, DWORD, LPSECURITY_ATTRIBUTES, DWORD disposition, DWORD,
                          HANDLE) {
    if (!name) {
        lastError = ERROR_INVALID_PARAMETER;
        return INVALID_HANDLE_VALUE;
    }
    int flags = O_CLOEXEC;
    bool read = (access & GENERIC_READ) != 0, write = (access & GENERIC_WRITE) != 0;
    flags |= read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY;
    switch (disposition) {
    case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
    case OPEN_EXISTING: break;
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    case TRUNCATE_EXISTING: flags |= O_TRUNC; break;
    default: lastError = ERROR_INVALID_PARAMETER; return INVALID_HANDLE_VALUE;
    }
    int fd = ::open(name, flags, 0644);
    if (fd < 0) {
        failWithErrno();
        return INVALID_HANDLE_VALUE;
    }
    return fileHandle(fd);
}

BOOL WINAPI CloseHandle(HANDLE handle) {
    int fd = fileDescriptor(handle);
    if (fd < 0) {
        lastError = ERROR_INVALID_HANDLE;
        return FALSE;
    }
    return ::close(fd) == 0 ? TRUE : failWithErrno();
}

BOOL WINAPI DeleteFileA(LPCSTR name) { return name && ::unlink(name) == 0 ? TRUE : failWithErrno(); }

HANDLE WINAPI GetStdHandle(DWORD which) {
    if (which == STD_INPUT_HANDLE)
        return fileHandle(0);
    if (which == STD_OUTPUT_HANDLE)
        return fileHandle(1);
    if (which == STD_ERROR_HANDLE)
        return fileHandle(2);
    lastError = ERROR_INVALID_HANDLE;
    return INVALID_HANDLE_VALUE;
}

BOOL WINAPI WriteFile(HANDLE file, LPCVOID bytes, DWORD count, LPDWORD written, LPOVERLAPPED overlapped) {
    if (written)
        *written = 0;
    int fd = fileDescriptor(file);
    if (fd < 0 || overlapped) {
        lastError = fd < 0 ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER;
        return FALSE;
    }
    if (count && !bytes) {
        lastError = ERROR_INVALID_PARAMETER;
        return FALSE;
    }
    DWORD target = injectFault(Operation::FileWrite) ? count / 2 : count;
    DWORD done = 0;
    while (done < target) {
        ssize_t n = ::write(fd, static_cast<const char *>(bytes) + done, target - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (written)
                *written = done;
            return failWithErrno();
        }
        done += static_cast<DWORD>(n);
    }
    if (written)
        *written = done;
    return TRUE;
}

BOOL WINAPI ReadFile(HANDLE file, LPVOID bytes, DWORD count, LPDWORD read, LPOVERLAPPED overlapped) {
    if (read)
        *read = 0;
    int fd = fileDescriptor(file);
    if (fd < 0 || overlapped) {
        lastError = ERROR_INVALID_HANDLE;
        return FALSE;
    }
    DWORD done = 0;
    while (done < count) {
        ssize_t n = ::read(fd, static_cast<char *>(bytes) + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return failWithErrno();
        }
        if (n == 0)
            break;
        done += static_cast<DWORD>(n);
    }
    if (read)
        *read = done;
    return TRUE;
}

BOOL WINAPI SetEndOfFile(HANDLE file) {
    int fd = fileDescriptor(file);
    if (fd < 0) {
        lastError = ERROR_INVALID_HANDLE;
        return FALSE;
    }
    off_t position = ::lseek(fd, 0, SEEK_CUR);
    if (position < 0)
        return failWithErrno();
    int accessMode = ::fcntl(fd, F_GETFL) & O_ACCMODE;
    if (accessMode == O_RDONLY) {
        lastError = ERROR_ACCESS_DENIED;
        return FALSE;
    }
    return ::ftruncate(fd, position) == 0 ? TRUE : failWithErrno();
}

DWORD WINAPI SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD method) {
    int fd = fileDescriptor(file);
    if (fd < 0) {
        lastError = ERROR_INVALID_HANDLE;
        return INVALID_SET_FILE_POINTER;
    }
    long long offset = distanceHigh ? (static_cast<long long>(*distanceHigh) << 32) | static_cast<DWORD>(distance)
                                    : static_cast<long long>(distance);
    int whence = method == FILE_BEGIN ? SEEK_SET : method == FILE_CURRENT ? SEEK_CUR : SEEK_END;
    off_t position = ::lseek(fd, offset, whence);
    if (position < 0) {
        failWithErrno();
        return INVALID_SET_FILE_POINTER;
    }
    if (distanceHigh)
        *distanceHigh = static_cast<LONG>(static_cast<unsigned long long>(position) >> 32);
    lastError = ERROR_SUCCESS;
    return static_cast<DWORD>(position);
}

DWORD WINAPI GetFileSize(HANDLE file, LPDWORD sizeHigh) {
    int fd = fileDescriptor(file);
    struct stat info;
    if (fd < 0 || ::fstat(fd, &info) != 0) {
        lastError = ERROR_INVALID_HANDLE;
        return INVALID_FILE_SIZE;
    }
    if (sizeHigh)
        *sizeHigh = static_cast<DWORD>(static_cast<unsigned long long>(info.st_size) >> 32);
    return static_cast<DWORD>(info.st_size);
}

int WINAPI WideCharToMultiByte(UINT codePage, DWORD flags, LPCWCH source, int sourceCount, LPSTR out, int outBytes,
                               LPCCH defaultChar, LPBOOL usedDefaultChar) {
    if (!isAnsiCodePage(codePage) || !source || sourceCount == 0 || sourceCount < -1 || outBytes < 0 ||
        (outBytes > 0 && !out) || defaultChar) {
        lastError = ERROR_INVALID_PARAMETER;
        return 0;
    }
    // Only the conversion without look-alikes is emulated: it gives exactly
    // what Windows gives with the flag. Without it Windows maps hundreds of
    // characters to look-alikes ("best fit"), which the emulation does not
    // copy; a caller gets an error rather than an answer the DLL would not.
    if (flags != WC_NO_BEST_FIT_CHARS) {
        lastError = ERROR_INVALID_FLAGS;
        return 0;
    }
    std::size_t units = sourceUnits(source, sourceCount);
    if (units == 0)
        return 0;
    bool defaulted = false;
    if (outBytes == 0) { // the size needed: one byte per unit in this code page
        if (usedDefaultChar) {
            for (std::size_t i = 0; i < units; ++i)
                unitToAnsi(source[i], &defaulted);
            *usedDefaultChar = defaulted;
        }
        return static_cast<int>(units);
    }
    // Plain ASCII, most of any style sheet, is narrowed eight units at a time
    // (a loop the compiler turns into vector code); a block that holds any
    // other unit goes through the code page unit by unit.
    const auto toAnsi = [&defaulted](char16_t unit) { return static_cast<char>(unitToAnsi(unit, &defaulted)); };
    const std::size_t fits = units < static_cast<std::size_t>(outBytes) ? units : static_cast<std::size_t>(outBytes);
    std::size_t done = 0;
    for (; done + 8 <= fits; done += 8) {
        char16_t any = 0;
        for (std::size_t k = 0; k < 8; ++k)
            any |= source[done + k];
        if (any < 0x80) {
            for (std::size_t k = 0; k < 8; ++k)
                out[done + k] = static_cast<char>(source[done + k]);
        } else {
            for (std::size_t k = 0; k < 8; ++k)
                out[done + k] = toAnsi(source[done + k]);
        }
    }
    for (; done < fits; ++done)
        out[done] = toAnsi(source[done]);
    int result = static_cast<int>(units);
    if (fits < units) { // what fitted is written, as Windows does
        lastError = ERROR_INSUFFICIENT_BUFFER;
        result = 0;
    }
    if (usedDefaultChar)
        *usedDefaultChar = defaulted;
    return result;
}

int WINAPI MultiByteToWideChar(UINT codePage, DWORD flags, LPCCH source, int sourceCount, LPWSTR out,
                               int outUnits) {
    if (!isAnsiCodePage(codePage) || !source || sourceCount == 0 || sourceCount < -1 || outUnits < 0 ||
        (outUnits > 0 && !out)) {
        lastError = ERROR_INVALID_PARAMETER;
        return 0;
    }
    if (flags & ~DWORD{1}) { // MB_PRECOMPOSED is the only flag a single-byte code page accepts
        lastError = ERROR_INVALID_FLAGS;
        return 0;
    }
    std::size_t bytes = sourceUnits(source, sourceCount);
    if (bytes == 0)
        return 0;
    if (outUnits == 0)
        return static_cast<int>(bytes);
    return convertUnits(source, bytes, out, outUnits,
                        [](char byte) { return ansiToUnit(static_cast<unsigned char>(byte)); });
}

int WINAPI lstrlenW(LPCWSTR text) { return terminatedLength(text, 2); }
int WINAPI lstrlenA(LPCSTR text) { return terminatedLength(text, 1); }

int WINAPI lstrcmpA(LPCSTR a, LPCSTR b) {
    if (!a || !b)
        return a == b ? 0 : (a ? 1 : -1);
    int c = std::strcmp(a, b);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

BOOL WINAPI IsBadReadPtr(const void *p, UINT_PTR bytes) { return badRange(p, bytes, false); }
BOOL WINAPI IsBadWritePtr(LPVOID p, UINT_PTR bytes) { return badRange(p, bytes, true); }

BOOL WINAPI IsBadStringPtrA(LPCSTR text, UINT_PTR maxBytes) {
    if (!text)
        return TRUE;
    return safeTerminator(text, 1, maxBytes) < 0 ? TRUE : FALSE;
}

HDC WINAPI GetDC(HWND window) { return window ? nullptr : screenDc; }
int WINAPI ReleaseDC(HWND, HDC dc) { return dc == screenDc ? 1 : 0; }

int WINAPI GetDeviceCaps(HDC dc, int index) {
    if (dc != screenDc)
        return 0;
    if (index == LOGPIXELSX || index == LOGPIXELSY)
        return dpi.load(std::memory_order_relaxed);
    return 0;
}

DWORD WINAPI GetSysColor(int index) {
    if (index < 0 || index >= colourCount)
        return 0;
    ensureColours();
    return colours[index].load(std::memory_order_relaxed);
}

HCURSOR WINAPI LoadCursorA(HINSTANCE module, LPCSTR name) {
    if (module)
        return nullptr;
    if (name == IDC_WAIT)
        return busyCursor;
    if (name == IDC_ARROW)
        return arrowCursor;
    return nullptr;
}

HCURSOR WINAPI SetCursor(HCURSOR cursor) {
    HCURSOR previous = currentCursor ? currentCursor : arrowCursor;
    currentCursor = cursor ? cursor : nullptr;
    if (cursorLogCount < cursorHistorySize)
        cursorLog[cursorLogCount++] = cursor;
    return previous;
}

HCURSOR WINAPI GetCursor(void) { return currentCursor ? currentCursor : arrowCursor; }

} // extern "C"

// ===========================================================================
// Test controls

namespace orvo::emulation {

void setScreenDpi(int value) { dpi.store(value, std::memory_order_relaxed); }
int screenDpi() { return dpi.load(std::memory_order_relaxed); }

void setSystemColour(int index, DWORD colour) {
    if (index < 0 || index >= colourCount)
        return;
    ensureColours();
    colours[index].store(colour, std::memory_order_relaxed);
}

void resetSystemColours() {
    ensureColours();
    for (int i = 0; i < colourCount; ++i)
        colours[i].store(defaultColours[i], std::memory_order_relaxed);
}

std::vector<HCURSOR> cursorHistory() { return std::vector<HCURSOR>(cursorLog, cursorLog + cursorLogCount); }
void clearCursorHistory() { cursorLogCount = 0; }
HCURSOR waitCursor() { return busyCursor; }

std::size_t liveGlobalHandles() {
    GlobalTable &table = globalTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    return table.blocks.size();
}

std::size_t liveGlobalLocks() {
    GlobalTable &table = globalTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    return table.locks;
}

void setFault(Operation op, std::uint64_t k, FaultMode mode) {
    plans[static_cast<int>(op)] = FaultPlan{true, mode, k, 0};
}
void clearFault(Operation op) { plans[static_cast<int>(op)] = FaultPlan{}; }
void clearAllFaults() {
    for (FaultPlan &plan : plans)
        plan = FaultPlan{};
}
std::uint64_t operationCount(Operation op) { return plans[static_cast<int>(op)].count; }
void countOperations(Operation op) { setFault(op, 0, FaultMode::OnlyKth); }

void armHeapTracking() {
    heapCount = 0;
    heapTracking = true;
}
void disarmHeapTracking() { heapTracking = false; }
long heapBalance() { return heapCount; }

} // namespace orvo::emulation

// ===========================================================================
// Heap hooks for heap_hooks.cpp (the replaceable operator new and delete live
// there, in their own translation unit, so that no allocation made here can be
// bound to them directly).

namespace orvo::emulation::detail {

void *heapAllocate(std::size_t size) noexcept {
    if (injectFault(Operation::HeapAlloc))
        return nullptr;
    void *p = std::malloc(size ? size : 1);
    if (p && heapTracking)
        ++heapCount;
    return p;
}

void *heapAllocateAligned(std::size_t size, std::size_t alignment) noexcept {
    if (injectFault(Operation::HeapAlloc))
        return nullptr;
    // aligned_alloc wants a multiple of the alignment (glibc does not
    // mind, others may).
    const std::size_t rounded = size == 0 ? alignment : size + (alignment - size % alignment) % alignment;
    if (rounded < size)
        return nullptr;
    void *p = std::aligned_alloc(alignment, rounded);
    if (p && heapTracking)
        ++heapCount;
    return p;
}

void heapRelease(void *p) noexcept {
    if (!p)
        return;
    if (heapTracking)
        --heapCount;
    std::free(p);
}

} // namespace orvo::emulation::detail

namespace orvo::emulation {

bool pointerProbesActive() { return probesAvailable(); }

bool heapHooksActive() {
    // Whether the operator new that the dynamic linker bound for the whole
    // process ends in heapAllocate: the one in this library, or one that the
    // program compiled in from heap_hooks.cpp. One allocation through it is
    // counted on a plan of its own, the caller's plan and accounting put by.
    using Allocate = void *(*)(std::size_t);
    using Release = void (*)(void *);
    auto allocate = reinterpret_cast<Allocate>(dlsym(RTLD_DEFAULT, "_Znwm"));
    auto release = reinterpret_cast<Release>(dlsym(RTLD_DEFAULT, "_ZdlPv"));
    if (!allocate || !release)
        return false;
    FaultPlan &plan = plans[static_cast<int>(Operation::HeapAlloc)];
    const FaultPlan saved = plan;
    const bool tracking = heapTracking;
    heapTracking = false;
    plan = FaultPlan{true, FaultMode::OnlyKth, 0, 0};
    void *p = allocate(1);
    const bool ours = plan.count == 1;
    plan = saved;
    release(p);
    heapTracking = tracking;
    return ours;
}

} // namespace orvo::emulation
