// The platform layer as the filter relies on it: the same expectations hold
// for Windows (under Wine) and for the native emulation.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#ifndef _WIN32
#include <pthread.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "filter/platform/platform.h"
#include <orvocss/win32_api.h>
#include "support/fault_injection.h"
#include "support/global_block.h"
#include "support/guarded_memory.h"

namespace {

using namespace orvo;
using test::GlobalBlock;

// A block from globalAlloc starts as zeros, and globalReAlloc with a larger size must keep the old
// bytes and zero the rest. The text "abc" goes in between, so carried-over bytes and fresh ones
// can be told apart at index 3.
TEST(GlobalMemory, ReallocationKeepsContentsAndZeroesNewBytes) {
    GlobalBlock block(platform::globalAlloc(3));
    ASSERT_TRUE(block);
    EXPECT_EQ(block.bytes(), (std::vector<std::uint8_t>{0, 0, 0}));
    auto *p = static_cast<char *>(platform::globalLock(block.get()));
    ASSERT_NE(p, nullptr);
    std::memcpy(p, "abc", 3);
    // The lock has to be gone before the block is resized: the emulation refuses to reallocate a
    // locked block and answers null.
    platform::globalUnlock(block.get());

    HGLOBAL grown = platform::globalReAlloc(block.get(), 4000);
    ASSERT_NE(grown, nullptr);
    block.release(); // the old handle is not ours any more
    block.reset(grown);
    // The block may be larger than asked for, so the size is a lower bound and the loop below
    // stops at 4000.
    ASSERT_GE(block.size(), 4000u);
    std::vector<std::uint8_t> bytes = block.bytes();
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 3), "abc");
    for (std::size_t i = 3; i < 4000; ++i)
        ASSERT_EQ(bytes[i], 0) << "byte " << i;
}

// Windows-1252 conversions answer as WideCharToMultiByte does for CP_ACP
// with WC_NO_BEST_FIT_CHARS, and MultiByteToWideChar without flags.
struct WideCase {
    // Becomes the name of the test instance, so it must be unique in the table and use just
    // letters, digits and underscores.
    const char *label;
    std::u16string source; // converted with its terminator when sourceUnits is -1
    // An explicit count converts that many units and adds no terminator of its own: u"ab" with 2
    // would give two bytes, with 3 it gives "ab" and a zero.
    int sourceUnits;
    // Zero makes the test pass a null buffer, which asks for the size needed instead of
    // converting.
    int outBytes;
    // Bytes written, or bytes needed for a size query; 0 means the call failed.
    int result;
    std::string output; // the bytes written on success
};

class WideToAnsi : public testing::TestWithParam<WideCase> {};

TEST_P(WideToAnsi, AnswersAsWin32) {
    const WideCase &c = GetParam();
    // Must be at least as large as the largest outBytes in the table, since the call is told that
    // size and not the array's.
    char out[64];
    // A filler other than zero, so that a terminator expected in the output must really have been
    // written by the call.
    std::memset(out, 0x7E, sizeof out);
    int result = platform::wideToAnsi(c.source.c_str(), c.sourceUnits, c.outBytes ? out : nullptr, c.outBytes);
    EXPECT_EQ(result, c.result);
    // Size queries and failures have no output to compare. The string is built with the returned
    // length, so an embedded zero takes part in the comparison.
    if (result > 0 && c.outBytes > 0) {
        EXPECT_EQ(std::string(out, static_cast<std::size_t>(result)), c.output);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WideToAnsi,
    testing::Values(WideCase{"terminated", u"ab", -1, 64, 3, std::string("ab\0", 3)},
                    WideCase{"explicitLength", u"abc", 2, 64, 2, "ab"},
                    WideCase{"explicitLengthWithTerminator", u"ab", 3, 64, 3, std::string("ab\0", 3)},
                    WideCase{"exactFit", u"ab", -1, 3, 3, std::string("ab\0", 3)},
                    WideCase{"oneShort", u"ab", -1, 2, 0, ""},
                    WideCase{"sizeQuery", u"abcd", -1, 0, 5, ""},
                    WideCase{"sizeQueryExplicit", u"abcd", 4, 0, 4, ""},
                    WideCase{"cp1252Specials", u"\u20AC\u2019\u0178\u00E9", 4, 64, 4, "\x80\x92\x9F\xE9"},
                    WideCase{"unmappable", u"a\u4E00b", 3, 64, 3, "a?b"},
                    // Past eight units, ASCII is narrowed in blocks: blocks with
                    // other units, and a tail, still go through the code page.
                    WideCase{"blocksAndTail", u"abcdefgh\u00E9ijklmno\u4E00pqrstuvw\u20ACxy", 28, 64, 28,
                             "abcdefgh\xE9ijklmno?pqrstuvw\x80xy"},
                    WideCase{"longOneShort", u"abcdefghijklmnopq", -1, 17, 0, ""},
                    // Look-alikes of the characters that give CSS its structure
                    // (fullwidth, fraction and division slashes, Greek question
                    // mark) are no such characters.
                    WideCase{"lookAlikes", u"\uFF5B\uFF1A\uFF1B\uFF5D\uFF0F\uFF03\uFF20\uFF3C\u2044\u2215\u037E", 11, 64,
                             11, "???????????"},
                    WideCase{"surrogatePair", u"\U0001F600", 2, 64, 2, "??"}),
    [](const testing::TestParamInfo<WideCase> &info) { return std::string(info.param.label); });

// Every unit becomes the byte that converts back to it, or "?": the rule
// that the DLL and the emulation share, unit by unit.
TEST(WideToAnsi, EveryUnitRoundTripsOrBecomesAQuestionMark) {
    int mapped = 0;
    for (std::uint32_t u = 1; u <= 0xFFFF; ++u) {
        const char16_t unit = static_cast<char16_t>(u);
        char byte = 0;
        ASSERT_EQ(platform::wideToAnsi(&unit, 1, &byte, 1), 1) << std::hex << u;
        char16_t back = 0;
        ASSERT_EQ(platform::ansiToWide(&byte, 1, &back, 1), 1) << std::hex << u;
        if (back == unit)
            ++mapped;
        else
            ASSERT_EQ(byte, '?') << std::hex << u;
    }
    EXPECT_EQ(mapped, 255); // every byte but 0, each from its one unit
}

// The three source bytes and their terminator make 4 units, where 0x80 becomes U+20AC and 0xE9
// becomes U+00E9. As in the other direction, a null buffer of size 0 asks for the length, and room
// for 3 of 4 units gives 0.
TEST(AnsiToWide, TerminatedAndSized) {
    char16_t out[8] = {};
    EXPECT_EQ(platform::ansiToWide("a\x80\xE9", -1, out, 8), 4);
    EXPECT_EQ(std::u16string(out, 4), std::u16string(u"a\u20AC\u00E9\0", 4));
    EXPECT_EQ(platform::ansiToWide("abc", -1, nullptr, 0), 4);
    EXPECT_EQ(platform::ansiToWide("abc", -1, out, 3), 0);
}

// A result of 0 can mean an empty text, a null pointer or a text that runs into unreadable memory;
// callers cannot tell these apart from the length. The guarded page puts the end of the text right
// against inaccessible memory, so a missing terminator is noticed at once.
TEST(TextLength, CountsUnitsAndReportsUnreadableTextAsZero) {
    ORVO_SKIP_WITHOUT_PROBES();
    EXPECT_EQ(platform::wideLength(u"body"), 4);
    EXPECT_EQ(platform::wideLength(u""), 0);
    EXPECT_EQ(platform::wideLength(nullptr), 0);
    test::GuardedPage page;
    const char16_t unterminated[] = {u'a', u'b'};
    EXPECT_EQ(platform::wideLength(page.place(unterminated, 2)), 0);
    const char16_t terminated[] = {u'a', u'b', 0};
    EXPECT_EQ(platform::wideLength(page.place(terminated, 3)), 2);
}

// The probes answer true for bad memory, so EXPECT_FALSE is the good case throughout.
TEST(PointerProbes, NullAndInaccessibleMemoryAreBad) {
    ORVO_SKIP_WITHOUT_PROBES();
    char local[16] = {};
    EXPECT_TRUE(platform::isBadReadPtr(nullptr, 1));
    EXPECT_TRUE(platform::isBadWritePtr(nullptr, 8));
    EXPECT_TRUE(platform::isBadStringPtr(nullptr, 10));
    EXPECT_FALSE(platform::isBadReadPtr(local, sizeof local));
    EXPECT_FALSE(platform::isBadWritePtr(local, sizeof local));
    // The limit is a maximum, not a promised length: the probe stops at the terminator, so a huge
    // limit on a short text is fine.
    EXPECT_FALSE(platform::isBadStringPtr("text", 0xFFFFFFFFu));

    test::GuardedPage page;
    EXPECT_FALSE(platform::isBadWritePtr(page.tail(8), 8));
    // Four bytes are accessible and the other four lie past the boundary; a range that is partly
    // bad is bad as a whole.
    EXPECT_TRUE(platform::isBadWritePtr(page.tail(4), 8));
    EXPECT_TRUE(platform::isBadReadPtr(page.inaccessible(), 1));
    // Three bytes leave out the terminator, so the search runs into the inaccessible memory; with
    // 4 the terminator is the last readable byte and ends it in time.
    EXPECT_TRUE(platform::isBadStringPtr(page.place("abc", 3), 0xFFFFFFFFu));
    EXPECT_FALSE(platform::isBadStringPtr(page.place("abc", 4), 0xFFFFFFFFu));
    EXPECT_FALSE(platform::isBadStringPtr(page.place("abc", 3), 3)); // no further than asked
}

// A text of many pages is probed a run of pages at a time, up to its last
// byte and not one further.
TEST(PointerProbes, LongTextsAreReadUpToTheirEnd) {
    ORVO_SKIP_WITHOUT_PROBES();
    test::GuardedPage pages(600);
    unsigned char *text = pages.tail(pages.readableBytes());
    std::memset(text, 'a', pages.readableBytes());
    const auto *chars = reinterpret_cast<const char *>(text);
    EXPECT_TRUE(platform::isBadStringPtr(chars, 0xFFFFFFFFu));
    EXPECT_FALSE(platform::isBadStringPtr(chars, pages.readableBytes()));
    EXPECT_EQ(lstrlenW(asWide(reinterpret_cast<const char16_t *>(text))), 0);
    text[pages.readableBytes() - 1] = 0;
    EXPECT_FALSE(platform::isBadStringPtr(chars, 0xFFFFFFFFu));
    EXPECT_EQ(lstrlenA(chars), static_cast<int>(pages.readableBytes() - 1));
    text[pages.readableBytes() - 2] = 0;
    EXPECT_EQ(platform::wideLength(reinterpret_cast<const char16_t *>(text)),
              static_cast<int>(pages.readableBytes() / 2 - 1));
    EXPECT_FALSE(platform::isBadReadPtr(text, pages.readableBytes()));
    EXPECT_TRUE(platform::isBadReadPtr(text, pages.readableBytes() + 1));
}

TEST(Screen, ReportsPixelsPerInch) { EXPECT_EQ(platform::screenDpiX(), 96); }

TEST(SystemColours, MatchGetSysColor) {
    for (int index : {COLOR_WINDOW, COLOR_WINDOWTEXT, COLOR_HIGHLIGHT, COLOR_BTNFACE})
        EXPECT_EQ(platform::systemColour(index), GetSysColor(index)) << index;
    // A colour value holds red, green and blue in its low three bytes; the top byte must stay
    // zero.
    EXPECT_EQ(platform::systemColour(COLOR_WINDOW) & 0xFF000000u, 0u);
}

TEST(FileOutput, WritesAtThePositionAndCutsThere) {
    test::TempFile file("platform");
    file.write("0123456789");
    // The handle starts at offset 4. Writing "ab" there gives "0123ab6789", and setting the end of
    // the file at the new position drops "6789".
    HANDLE h = file.openForWrite(4);
    std::uint32_t written = 0;
    EXPECT_TRUE(platform::writeFile(h, "ab", 2, &written));
    EXPECT_EQ(written, 2u);
    EXPECT_TRUE(platform::setEndOfFile(h));
    CloseHandle(h);
    EXPECT_EQ(file.read(), "0123ab");

    HANDLE readOnly = file.openReadOnly();
    EXPECT_FALSE(platform::writeFile(readOnly, "x", 1, &written));
    EXPECT_FALSE(platform::setEndOfFile(readOnly));
    CloseHandle(readOnly);
    EXPECT_EQ(file.read(), "0123ab");
}

TEST(WaitCursor, ShowsTheWaitCursorAndRestoresThePreviousOne) {
    HCURSOR before = GetCursor();
    {
        platform::WaitCursor wait;
        // Loading a system cursor gives a shared handle, so comparing handles is enough. The inner
        // block ends the object's life before the last check.
        EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_WAIT));
    }
    EXPECT_EQ(GetCursor(), before);
}

// A cut keeps the bytes before the cut, and growing again with
// GMEM_ZEROINIT gives zeros, never the bytes the cut took away.
TEST(GlobalMemory, ACutBlockKeepsItsStartAndGrowsBackZeroed) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 64);
    ASSERT_NE(block, nullptr);
    std::memset(GlobalLock(block), 0x5A, 64);
    GlobalUnlock(block);
    HGLOBAL cut = GlobalReAlloc(block, 16, GMEM_MOVEABLE);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(GlobalSize(cut), 16u);
    HGLOBAL grown = GlobalReAlloc(cut, 64, GMEM_MOVEABLE | GMEM_ZEROINIT);
    ASSERT_NE(grown, nullptr);
    ASSERT_GE(GlobalSize(grown), 64u);
    const auto *bytes = static_cast<const unsigned char *>(GlobalLock(grown));
    ASSERT_NE(bytes, nullptr);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(bytes[i], i < 16 ? 0x5A : 0) << "byte " << i;
    GlobalUnlock(grown);
    EXPECT_EQ(GlobalFree(grown), nullptr);
}

#ifndef _WIN32
// Without WC_NO_BEST_FIT_CHARS, Windows maps look-alikes to ASCII ("best
// fit"), which the emulation does not copy: it refuses rather than answer
// otherwise than the DLL would.
TEST(WideToAnsi, TheEmulationConvertsOnlyWithoutLookAlikes) {
    const auto *source = reinterpret_cast<LPCWCH>(u"a\uFF5B");
    char out[4] = {};
    for (DWORD flags : {DWORD{0}, DWORD{WC_NO_BEST_FIT_CHARS | 0x200}, DWORD{0x200}}) {
        SetLastError(0);
        EXPECT_EQ(WideCharToMultiByte(CP_ACP, flags, source, 2, out, 4, nullptr, nullptr), 0) << flags;
        EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_FLAGS}) << flags;
    }
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, source, 2, out, 4, nullptr, nullptr), 2);
    EXPECT_EQ(std::string(out, 2), "a?");
}

TEST(LargePages, AdviceLeavesMemoryAsItIs) {
    // Advice on memory already written, untouched, unaligned, short or
    // ending at the top of the address space: contents stay, nothing faults.
    constexpr std::size_t size = std::size_t{9} << 20;
    auto written = std::make_unique<unsigned char[]>(size);
    for (std::size_t i = 0; i < size; i += 4093)
        written[i] = static_cast<unsigned char>(i);
    platform::adviseLargePages(written.get() + 1, size - 1);
    for (std::size_t i = 0; i < size; i += 4093)
        ASSERT_EQ(written[i], static_cast<unsigned char>(i)) << i;
    auto fresh = std::make_unique_for_overwrite<unsigned char[]>(size);
    platform::adviseLargePages(fresh.get(), size);
    std::memset(fresh.get(), 7, size);
    EXPECT_EQ(fresh[size - 1], 7);
    platform::adviseLargePages(nullptr, size);
    platform::adviseLargePages(written.get(), 100);
    platform::adviseLargePages(reinterpret_cast<void *>(UINTPTR_MAX - 4095), size);
}

// The probes name the process they look into; a forked child must look into
// itself, not into the parent the probes were first asked in.
TEST(Emulation, ProbesInAForkedChildLookAtTheChild) {
    const int parentByte = 1;
    // Asked before the fork, so that anything the probes remember about their process is the
    // parent's when the child starts.
    EXPECT_EQ(IsBadReadPtr(&parentByte, 1), FALSE);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A page that only the child has.
        void *page = mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        // The child reports through its exit status and leaves with _exit, so it does not run the
        // parent's exit handlers or go on with the remaining tests.
        _exit(page != MAP_FAILED && IsBadReadPtr(page, 1) == FALSE ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A thread's own stack is good up to its top and bad past it. The thread runs
// on a stack right below an inaccessible page.
TEST(Emulation, ProbesOfTheOwnStackStopAtItsTop) {
    ORVO_SKIP_WITHOUT_PROBES();
    test::GuardedPage stack(64);
    // The last four answers start as the opposite of what is expected, so a probe that never ran
    // cannot pass. TRUE means bad memory.
    struct Answers {
        unsigned char *bottom, *top;
        bool onStack;
        BOOL readToTop, writeToTop, readPastTop, writePastTop;
    } answers{stack.tail(stack.readableBytes()), static_cast<unsigned char *>(stack.inaccessible()), false,
              TRUE, TRUE, FALSE, FALSE};
    const auto probe = [](void *argument) -> void * {
        auto &a = *static_cast<Answers *>(argument);
        volatile unsigned char local = 0;
        auto *at = const_cast<unsigned char *>(&local);
        // A sanitizer may keep locals on a stack of its own.
        a.onStack = at >= a.bottom && at < a.top;
        // From the local up to the stack's end: this many bytes end at the last stack byte, and
        // one more reaches the inaccessible page.
        const auto toTop = static_cast<UINT_PTR>(a.top - at);
        a.readToTop = IsBadReadPtr(at, toTop);
        a.writeToTop = IsBadWritePtr(at, toTop);
        a.readPastTop = IsBadReadPtr(at, toTop + 1);
        a.writePastTop = IsBadWritePtr(at, toTop + 1);
        return nullptr;
    };
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstack(&attributes, stack.tail(stack.readableBytes()), stack.readableBytes()), 0);
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attributes, probe, &answers), 0);
    // The answers live in this function's frame, so the thread must have ended before they are
    // read or the frame goes away.
    ASSERT_EQ(pthread_join(thread, nullptr), 0);
    pthread_attr_destroy(&attributes);
    if (!answers.onStack)
        GTEST_SKIP() << "the thread's locals are not on its stack";
    EXPECT_EQ(answers.readToTop, FALSE);
    EXPECT_EQ(answers.writeToTop, FALSE);
    EXPECT_EQ(answers.readPastTop, TRUE);
    EXPECT_EQ(answers.writePastTop, TRUE);
}

// The emulation is stricter than Windows where that exposes a caller's mistake.
TEST(Emulation, ReallocationGivesANewHandleAndLockedBlocksCannotMoveOrGo) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 8);
    HGLOBAL grown = GlobalReAlloc(block, 16, GMEM_MOVEABLE | GMEM_ZEROINIT);
    ASSERT_NE(grown, nullptr);
    // The old handle is dead after a successful reallocation: its size reads 0 and it cannot be
    // locked, which exposes a caller that keeps using it.
    EXPECT_NE(grown, block);
    EXPECT_EQ(GlobalSize(block), 0u);
    EXPECT_EQ(GlobalLock(block), nullptr);

    ASSERT_NE(GlobalLock(grown), nullptr);
    EXPECT_EQ(emulation::liveGlobalLocks(), 1u);
    EXPECT_EQ(GlobalReAlloc(grown, 32, GMEM_MOVEABLE), nullptr);
    // GlobalFree returns the handle itself on failure and null on success, so the locked block
    // survives this call and is freed after the unlock.
    EXPECT_EQ(GlobalFree(grown), grown);
    GlobalUnlock(grown);
    EXPECT_EQ(GlobalFree(grown), nullptr);
    EXPECT_EQ(emulation::liveGlobalLocks(), 0u);
}

TEST(Emulation, FaultPlansFailOnlyTheKthOrEveryOneFromIt) {
    std::vector<bool> failed;
    for (emulation::FaultMode mode : {emulation::FaultMode::OnlyKth, emulation::FaultMode::FromKth}) {
        // Made anew for each mode, so the counting starts over. With k = 2 and four calls, OnlyKth
        // fails call 2 alone and FromKth fails calls 2, 3 and 4, which gives the eight values
        // below.
        test::FaultGuard guard(emulation::Operation::GlobalAlloc, 2, mode);
        for (int i = 0; i < 4; ++i) {
            HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 1);
            failed.push_back(h == nullptr);
            GlobalFree(h);
        }
    }
    EXPECT_EQ(failed, (std::vector<bool>{false, true, false, false, false, true, true, true}));
}

TEST(Emulation, SettingsAreChangeable) {
    emulation::setScreenDpi(120);
    EXPECT_EQ(platform::screenDpiX(), 120);
    // These settings are shared by the whole process; putting them back keeps the screen and
    // colour tests independent of the order of the tests.
    emulation::setScreenDpi(96);
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), 0xFFFFFFu);
    emulation::setSystemColour(COLOR_WINDOW, 0x123456);
    EXPECT_EQ(platform::systemColour(COLOR_WINDOW), 0x123456u);
    emulation::resetSystemColours();
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), 0xFFFFFFu);
}

// Keeps an allocation that nothing reads: an optimiser may otherwise leave
// out a new/delete pair whose memory is never looked at (clang does).
void keepAllocation(const void *memory) { asm volatile("" : : "g"(memory) : "memory"); }

TEST(Emulation, HeapFaultsThrowAndAccountingBalances) {
    ORVO_SKIP_WITHOUT_HEAP_HOOKS();
    {
        test::FaultGuard guard(emulation::Operation::HeapAlloc, 1);
        EXPECT_THROW(
            {
                std::vector<int> numbers(100);
                keepAllocation(numbers.data());
            },
            std::bad_alloc);
    }
    {
        // The over-aligned forms, which the arena's large blocks use, alike.
        test::FaultGuard guard(emulation::Operation::HeapAlloc, 1);
        EXPECT_THROW(keepAllocation(::operator new(100, std::align_val_t{1 << 21})), std::bad_alloc);
    }
    // Created after the failing cases, so the balance covers just the allocations that follow.
    test::HeapTracker tracker;
    auto kept = std::make_unique<int>(1);
    keepAllocation(kept.get());
    {
        // A hundred characters do not fit a string's internal buffer, so this really allocates;
        // the block's end frees it again.
        std::string s(100, 'x');
        keepAllocation(s.data());
    }
    void *aligned = ::operator new[](100, std::align_val_t{1 << 21});
    keepAllocation(aligned);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(aligned) % (1 << 21), 0u);
    // Still live are the integer and the aligned array; the string has gone. Freeing both brings
    // the balance to 0, which shows that plain and over-aligned forms are counted alike.
    EXPECT_EQ(tracker.balance(), 2);
    ::operator delete[](aligned, std::align_val_t{1 << 21});
    kept.reset();
    EXPECT_EQ(tracker.balance(), 0);
}
#endif

} // namespace
