// Memory probes over process_vm_readv / process_vm_writev on our own pid: the
// kernel copies one byte of each page named and stops at the first it cannot
// access, so a bad pointer is an answer and never a crash. Access rights are
// per page, so one byte tells for its whole page. Where the calls are not
// permitted (some sandboxes), every non-null pointer is taken as good.
#include "filter/platform/memory_probes.h"

#include <sys/uio.h>
#include <unistd.h>

#include <cstring>
#include <limits>

namespace orvo::emulation::detail {
namespace {

std::uintptr_t pageSize() {
    static const std::uintptr_t size = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    return size;
}

// Counts the readable pages from the one holding address on (at most
// maxPages), one byte of each page copied in a system call per batch.
std::uintptr_t readablePages(std::uintptr_t address, std::uintptr_t maxPages) {
    constexpr std::uintptr_t batch = 64;
    const std::uintptr_t page = pageSize();
    std::uintptr_t at = address & ~(page - 1);
    std::uintptr_t counted = 0;
    while (counted < maxPages) {
        std::uintptr_t n = maxPages - counted < batch ? maxPages - counted : batch;
        if (at + (n - 1) * page < at) // never past the top of the address space
            n = (~std::uintptr_t{0} - at) / page + 1;
        iovec remote[batch];
        unsigned char sink[batch];
        for (std::uintptr_t i = 0; i < n; ++i)
            remote[i] = iovec{reinterpret_cast<void *>(at + i * page), 1};
        iovec local{sink, n};
        const ssize_t got = process_vm_readv(::getpid(), &local, 1, remote, n, 0);
        const std::uintptr_t readable = got < 0 ? 0 : static_cast<std::uintptr_t>(got);
        counted += readable;
        if (readable < n || at + n * page < at)
            break;
        at += n * page;
    }
    return counted;
}

bool probeOwnByte() {
    char source = 1, target = 0;
    iovec local{&target, 1}, remote{&source, 1};
    return process_vm_readv(::getpid(), &local, 1, &remote, 1, 0) == 1;
}

} // namespace

bool probesAvailable() {
    static const bool available = probeOwnByte();
    return available;
}

// True when every page of [p, p + bytes) can be read (and, with write, when a
// byte of each can be written back unchanged).
bool rangeAccessible(const void *p, std::uintptr_t bytes, bool write) {
    const auto start = reinterpret_cast<std::uintptr_t>(p);
    if (bytes == 0)
        return true;
    if (start + bytes < start)
        return false;
    if (!probesAvailable())
        return true;
    const std::uintptr_t page = pageSize();
    const std::uintptr_t last = start + bytes - 1;
    const std::uintptr_t pages = (last / page) - (start / page) + 1;
    if (readablePages(start, pages) != pages)
        return false;
    if (write) {
        for (std::uintptr_t at = start;;) {
            unsigned char byte = *reinterpret_cast<const volatile unsigned char *>(at);
            iovec local{&byte, 1}, remote{reinterpret_cast<void *>(at), 1};
            if (process_vm_writev(::getpid(), &local, 1, &remote, 1, 0) != 1)
                return false;
            const std::uintptr_t next = (at | (page - 1)) + 1; // start of the next page
            if (next == 0 || next > last)
                break;
            at = next;
        }
    }
    return true;
}

// Each run of pages is probed first and then scanned in place: a few pages
// first, since most texts end there, then twice as many each time up to a
// full batch.
long long safeTerminator(const void *text, std::size_t unitBytes, std::size_t maxUnits) {
    constexpr std::size_t unlimited = std::numeric_limits<std::size_t>::max();
    constexpr std::uintptr_t mostPagesPerRun = 64;
    const auto *base = static_cast<const unsigned char *>(text);
    const bool probing = probesAvailable();
    const std::uintptr_t page = pageSize();
    const std::size_t maxBytes = maxUnits > unlimited / unitBytes ? unlimited : maxUnits * unitBytes;
    std::size_t offset = 0; // bytes of whole units scanned so far
    std::uintptr_t runPages = 4;
    while (offset < maxBytes) {
        const auto at = reinterpret_cast<std::uintptr_t>(base + offset);
        std::size_t room = maxBytes - offset; // bytes we may look at from here
        if (probing) {
            const std::uintptr_t readableEnd = (at & ~(page - 1)) + readablePages(at, runPages) * page;
            runPages = runPages < mostPagesPerRun ? 2 * runPages : mostPagesPerRun;
            if (readableEnd <= at)
                return -1;
            if (readableEnd - at < room)
                room = readableEnd - at;
        } else if (room > (std::size_t{1} << 20)) {
            room = std::size_t{1} << 20;
        }
        room -= room % unitBytes;
        if (room == 0)
            return -1; // a unit that straddles into a page we cannot read
        const unsigned char *p = base + offset;
        if (unitBytes == 1) {
            if (const void *zero = std::memchr(p, 0, room))
                return static_cast<long long>(offset + (static_cast<const unsigned char *>(zero) - p));
        } else {
            for (std::size_t i = 0; i < room; i += 2)
                if (p[i] == 0 && p[i + 1] == 0)
                    return static_cast<long long>((offset + i) / 2);
        }
        offset += room;
    }
    return static_cast<long long>(maxUnits);
}

} // namespace orvo::emulation::detail
