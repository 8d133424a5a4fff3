// Memory probes over process_vm_readv / process_vm_writev on our own pid: the
// kernel reports EFAULT for a range we cannot access. Where the calls are not
// permitted (some sandboxes), every non-null pointer is taken as good.
//
// Each probe is a system call, and the kernel walks and pins every page it
// names; two shortcuts spare most of them. Memory in the used part of the
// calling thread's own stack needs no probe at all, and a long text has its
// mapping looked up once instead of a probe for every page.
#include "filter/platform/memory_probes.h"
#include "filter/platform/win32_emulation.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <limits>

namespace orvo::emulation::detail {
namespace {

constexpr std::size_t unlimited = std::numeric_limits<std::size_t>::max();

// The pid the probes name: asked of the system once, not once per probe
// (each ask is a system call of its own). A forked child asks again.
std::atomic<pid_t> probedPid{0};

void forgetProbedPid() { probedPid.store(0, std::memory_order_relaxed); }

pid_t ownPid() {
    pid_t pid = probedPid.load(std::memory_order_relaxed);
    if (pid == 0) {
        static const int forkHandler = pthread_atfork(nullptr, nullptr, forgetProbedPid);
        static_cast<void>(forkHandler);
        pid = ::getpid();
        probedPid.store(pid, std::memory_order_relaxed);
    }
    return pid;
}

enum ProbeSupport { probeUnknown, probeWorks, probeUnavailable };
std::atomic<int> probeSupport{probeUnknown};

std::uintptr_t pageSize() {
    static const std::uintptr_t size = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    return size;
}

// Access rights are per page, so one byte tells for its whole page. Counts
// the readable pages from the one holding address on (at most maxPages),
// probing up to a batch of pages with one system call.
std::uintptr_t readablePages(std::uintptr_t address, std::uintptr_t maxPages) {
    constexpr std::uintptr_t batch = 512;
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
        ssize_t got = process_vm_readv(ownPid(), &local, 1, remote, n, 0);
        std::uintptr_t readable = got < 0 ? 0 : static_cast<std::uintptr_t>(got);
        counted += readable;
        if (readable < n || at + n * page < at)
            break;
        at += n * page;
    }
    return counted;
}

// ---------------------------------------------------------------------------
// The calling thread's stack.

// The stack as the thread library describes it, asked once per thread (a
// thread's stack never moves); both bounds 0 when it cannot say.
struct StackBounds {
    bool asked;
    std::uintptr_t low;
    std::uintptr_t high;
};
thread_local StackBounds threadStack = {};

const StackBounds &ownStack() {
    if (!threadStack.asked) {
        threadStack.asked = true;
        pthread_attr_t attributes;
        if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
            void *base = nullptr;
            std::size_t size = 0;
            if (pthread_attr_getstack(&attributes, &base, &size) == 0) {
                threadStack.low = reinterpret_cast<std::uintptr_t>(base);
                threadStack.high = threadStack.low + size;
            }
            pthread_attr_destroy(&attributes);
        }
    }
    return threadStack;
}

// Whether [start, start + bytes) lies in the used part of the calling
// thread's stack: from this function's frame up to the stack's top. That
// part is mapped for reading and writing for as long as the frames in it
// are, so a probe of a caller's local variable (the usual out parameter)
// needs no system call. Not inlined, so that its frame lies below those of
// all its callers. A thread that runs on a stack of its own making (a fiber,
// a signal stack) is not on the one described, and is probed as usual.
[[gnu::noinline]] bool inUsedStack(std::uintptr_t start, std::uintptr_t bytes) {
    const auto frame = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    const StackBounds &stack = ownStack();
    if (frame < stack.low || frame >= stack.high)
        return false;
    return start >= frame && start < stack.high && bytes <= stack.high - start;
}

// ---------------------------------------------------------------------------
// The mapping that holds an address.

// The kernel's own answer (Linux 6.11 and later) to which mapping holds an
// address: an ioctl on the memory map. Its argument as the kernel's
// interface declares it (struct procmap_query), which older system headers
// lack.
struct MappingQuery {
    std::uint64_t size; // of this structure
    std::uint64_t queryFlags;
    std::uint64_t queryAddress;
    std::uint64_t start;
    std::uint64_t end;
    std::uint64_t flags;
    std::uint64_t pageSize;
    std::uint64_t offset;
    std::uint64_t inode;
    std::uint32_t deviceMajor;
    std::uint32_t deviceMinor;
    std::uint32_t nameSize;
    std::uint32_t buildIdSize;
    std::uint64_t nameAddress;
    std::uint64_t buildIdAddress;
};
static_assert(sizeof(MappingQuery) == 104);
constexpr unsigned long mappingQueryRequest = 0xC0686611; // _IOWR('f', 17, struct MappingQuery)
constexpr std::uint64_t mappingReadable = 0x01;

// Set once a kernel has said it does not know the query; until then it is
// taken to answer.
std::atomic<bool> queriesRefused{false};
std::atomic<bool> queriesAllowed{true};

bool mappingQueriesUsable() {
    return queriesAllowed.load(std::memory_order_relaxed) && !queriesRefused.load(std::memory_order_relaxed);
}

// The kernel's answer for address: true with end set (0 when no readable
// mapping holds it), or false when it could not be asked.
bool queriedMappingEnd(std::uintptr_t address, std::uintptr_t &end) {
    int fd = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    MappingQuery query{};
    query.size = sizeof query;
    query.queryAddress = address;
    const int result = ::ioctl(fd, mappingQueryRequest, &query);
    const int error = errno;
    ::close(fd);
    if (result == 0 || error == ENOENT) {
        end = result == 0 && (query.flags & mappingReadable) != 0 ? static_cast<std::uintptr_t>(query.end) : 0;
        return true;
    }
    if (error == ENOTTY || error == EINVAL)
        queriesRefused.store(true, std::memory_order_relaxed);
    return false;
}

// The end of the readable mapping that holds address, from the text of
// /proc/self/maps, or 0 when the map cannot be read or address lies in no
// readable mapping. Read with a fixed buffer: nothing here may allocate.
std::uintptr_t listedMappingEnd(std::uintptr_t address) {
    int fd = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    char buffer[8192];
    std::size_t held = 0;
    std::uintptr_t end = 0;
    bool done = false;
    while (!done) {
        ssize_t got = ::read(fd, buffer + held, sizeof buffer - held);
        if (got <= 0)
            break;
        held += static_cast<std::size_t>(got);
        std::size_t lineStart = 0;
        for (std::size_t i = 0; i < held && !done; ++i) {
            if (buffer[i] != '\n')
                continue;
            // "start-end perms ...": hexadecimal addresses, then 'r' or '-'.
            const char *c = buffer + lineStart;
            std::uintptr_t from = 0, to = 0;
            auto hex = [&](std::uintptr_t &value) {
                for (;; ++c) {
                    int digit = *c >= '0' && *c <= '9' ? *c - '0' : *c >= 'a' && *c <= 'f' ? *c - 'a' + 10 : -1;
                    if (digit < 0)
                        return;
                    value = value * 16 + static_cast<std::uintptr_t>(digit);
                }
            };
            hex(from);
            if (*c == '-') {
                ++c;
                hex(to);
                if (*c == ' ' && address >= from && address < to) {
                    end = c[1] == 'r' ? to : 0;
                    done = true;
                }
            }
            lineStart = i + 1;
        }
        std::memmove(buffer, buffer + lineStart, held - lineStart);
        held -= lineStart;
        if (held == sizeof buffer)
            break; // a line longer than the buffer: give up, the caller probes
    }
    ::close(fd);
    return end;
}

// The end of the readable mapping that holds address, or 0.
std::uintptr_t readableMappingEnd(std::uintptr_t address) {
    std::uintptr_t end = 0;
    if (mappingQueriesUsable() && queriedMappingEnd(address, end))
        return end;
    return listedMappingEnd(address);
}

} // namespace

// ---------------------------------------------------------------------------
// The probes.

bool probesAvailable() {
    int state = probeSupport.load(std::memory_order_relaxed);
    if (state == probeUnknown) {
        char source = 1, target = 0;
        iovec local{&target, 1}, remote{&source, 1};
        state = process_vm_readv(ownPid(), &local, 1, &remote, 1, 0) == 1 ? probeWorks : probeUnavailable;
        probeSupport.store(state, std::memory_order_relaxed);
    }
    return state == probeWorks;
}

// True when every page of [p, p + bytes) can be read (and, with write, when a
// byte of each can be written back unchanged).
bool rangeAccessible(const void *p, std::uintptr_t bytes, bool write) {
    auto start = reinterpret_cast<std::uintptr_t>(p);
    if (bytes == 0)
        return true;
    if (start + bytes < start)
        return false;
    if (!probesAvailable() || inUsedStack(start, bytes))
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
            if (process_vm_writev(ownPid(), &local, 1, &remote, 1, 0) != 1)
                return false;
            std::uintptr_t next = (at | (page - 1)) + 1; // start of the next page
            if (next == 0 || next > last)
                break;
            at = next;
        }
    }
    return true;
}

// Each run of pages is probed first and then scanned in place.
long long safeTerminator(const void *text, std::size_t unitBytes, std::size_t maxUnits) {
    const auto *base = static_cast<const unsigned char *>(text);
    const bool probing = probesAvailable();
    const std::uintptr_t page = pageSize();
    const std::size_t maxBytes = maxUnits > unlimited / unitBytes ? unlimited : maxUnits * unitBytes;
    std::size_t offset = 0; // bytes of whole units scanned so far
    // Short texts are probed page by page: a few pages first, then twice as
    // many each time up to probedPages. Most texts end in their first pages,
    // and the kernel walks and pins every page a probe names. From
    // lookupPages on (with a query: after the probes of 4 and 8 pages), the
    // rest of a text is looked up as a whole in the memory map: a query to
    // the kernel costs about what a probe of a dozen pages does, a read of
    // the map's text what one of a hundred does.
    constexpr std::uintptr_t probedPages = 64;
    const std::uintptr_t lookupPages = mappingQueriesUsable() ? 8 : probedPages;
    std::uintptr_t nextProbe = 4;
    while (offset < maxBytes) {
        const auto at = reinterpret_cast<std::uintptr_t>(base + offset);
        std::size_t room = maxBytes - offset; // bytes we may look at from here
        if (probing) {
            // A long text is looked up in the memory map once, where its
            // pages are not probed one by one.
            std::uintptr_t readableEnd = 0;
            if (offset >= lookupPages * page)
                readableEnd = readableMappingEnd(at);
            if (readableEnd <= at) {
                std::uintptr_t pages = readablePages(at, nextProbe);
                nextProbe = nextProbe < probedPages ? 2 * nextProbe : probedPages;
                readableEnd = (at & ~(page - 1)) + pages * page;
            }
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

void orvo::emulation::allowMappingQueries(bool allowed) {
    detail::queriesAllowed.store(allowed, std::memory_order_relaxed);
}
