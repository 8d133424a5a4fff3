// Every global memory and heap failure a conversion can meet, driven through
// the emulation's fault injection: each one ends the call with its code and
// leaves no block, lock or heap allocation behind and no out-parameter
// written. Native only.
#include <gtest/gtest.h>

#include <orvocss/filter.h>

#include <functional>
#include <string>
#include <vector>

#include <orvocss/host/style_block_builder.h>
#include "support/fault_injection.h"
#include "support/global_block.h"

#ifndef _WIN32
namespace {

using namespace orvo;
using emulation::Operation;
using host::StyleBlockBuilder;
using test::GlobalBlock;

// A marker other than null, so that a failed call which stores null is noticed too.
const HGLOBAL untouched = reinterpret_cast<HGLOBAL>(std::uintptr_t{0x0BADC0DE});

// The name is more than a label: expectedFor compares it with "export" to choose the expected
// code.
struct Call {
    const char *name;
    std::function<OrvoFilterError(HGLOBAL *out)> run;
};

// Little-endian text behind its byte order mark: 'p' becomes 70 00, and two zero bytes form the
// terminating unit.
std::vector<std::uint8_t> utf16(std::u16string_view text) {
    std::vector<std::uint8_t> bytes{0xFF, 0xFE};
    for (char16_t unit : text) {
        bytes.push_back(static_cast<std::uint8_t>(unit));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    bytes.insert(bytes.end(), {0, 0});
    return bytes;
}

// Large samples make the sinks move and grow several times (global memory
// sweeps); small ones keep the heap sweeps, one call per allocation, quick.
std::string sampleSheet(int rules) {
    std::string css;
    for (int i = 0; i < rules; ++i)
        css += "p.s" + std::to_string(i) + " { font-size: 12pt; color: red; margin-left: 1cm }\n";
    return css;
}

std::vector<std::uint8_t> sampleBlock(int styles) {
    StyleBlockBuilder builder;
    for (int i = 0; i < styles; ++i) {
        OrvoStyleRecordHeader header = StyleBlockBuilder::defaultHeader();
        header.fontSize = -240;
        header.fontWeight = 700;
        header.charValidFlags = ORVO_CHAR_FONT_SIZE | ORVO_CHAR_FONT_WEIGHT;
        std::string name = "Style " + std::to_string(i);
        builder.add(header, std::u16string(name.begin(), name.end()));
    }
    return builder.build();
}

// Members are initialized in the order they are declared, and wide is built from ansi, so ansi
// must stay ahead of it.
struct Samples {
    std::string ansi;
    std::vector<std::uint8_t> wide;
    GlobalBlock host; // made before any fault plan
    explicit Samples(int size)
        : ansi(sampleSheet(size)), wide(utf16(std::u16string(ansi.begin(), ansi.end()))),
          host(GlobalBlock::fromBytes(sampleBlock(size))) {}
};

std::vector<Call> calls(bool large) {
    // The returned lambdas refer to these samples after this function has ended, so they must be
    // static. Both sizes are built on the first call, which SetUp makes before a fault is planned.
    static const Samples big(300), small(4);
    const Samples &s = large ? big : small;
    return {
        {"import ansi", [&s](HGLOBAL *out) { return Orvo_Import(0, 0, s.ansi.c_str(), out, 0, 0); }},
        {"import utf16", [&s](HGLOBAL *out) { return Orvo_Import(0, 0, s.wide.data(), out, 0, 0); }},
        {"export",
         [&s](HGLOBAL *out) {
             std::uint32_t count = 0;
             return Orvo_Export(s.host.get(), ORVO_MEMORY_OUTPUT, out, nullptr, &count);
         }},
    };
}

// Runs a call once and returns how many operations of that kind it made.
std::uint64_t countIn(const Call &call, Operation op) {
    emulation::clearAllFaults();
    emulation::countOperations(op);
    GlobalBlock out;
    call.run(out.out());
    // Read while out still holds its block, so that releasing the result is not counted as part of
    // the call.
    std::uint64_t count = emulation::operationCount(op);
    emulation::clearAllFaults();
    return count;
}

// The export's first lock is the host block's: failing it is bad input.
OrvoFilterError expectedFor(const Call &call, Operation op, std::uint64_t k) {
    // Running out of heap is expected to give the general failure code whichever allocation fails;
    // out of memory is the answer for global memory.
    if (op == Operation::HeapAlloc)
        return ORVO_ERR_FAILURE;
    if (op == Operation::GlobalLock && k == 1 && std::string(call.name) == "export")
        return ORVO_ERR_BAD_INPUT;
    return ORVO_ERR_OUT_OF_MEMORY;
}

// Runs each call once to count its operations, then once per operation with the k-th one failing:
// a count of 3 gives runs for k = 1, 2 and 3. This relies on a call making the same operations
// every time.
void sweep(Operation op, emulation::FaultMode mode) {
    for (const Call &call : calls(op != Operation::HeapAlloc)) {
        const std::uint64_t count = countIn(call, op);
        for (std::uint64_t k = 1; k <= count; ++k) {
            // Taken before the call, so whatever the call leaves behind shows up as a difference.
            test::HandleCensus census;
            HGLOBAL out = untouched;
            OrvoFilterError code;
            long heapLeft;
            {
                // The inner scope ends the fault plan and the heap tracking before the trace text
                // and the checks below allocate memory of their own. The balance is read inside
                // it, while tracking still runs.
                test::HeapTracker heap;
                test::FaultGuard guard(op, k, mode);
                code = call.run(&out);
                heapLeft = heap.balance();
            }
            SCOPED_TRACE(std::string(call.name) + " operation " + std::to_string(static_cast<int>(op)) + " #" +
                         std::to_string(k));
            if (code == ORVO_OK) { // the failure fell on the caller's side of the call
                // Takes over the handle of the successful result, so that it does not linger into
                // later runs. The checks below apply to failed calls, hence the continue.
                GlobalBlock done(out);
                continue;
            }
            EXPECT_EQ(code, expectedFor(call, op, k));
            EXPECT_EQ(out, untouched);
            census.expectUnchanged();
            if (emulation::heapHooksActive()) {
                EXPECT_EQ(heapLeft, 0) << "heap blocks left behind";
            }
        }
    }
}

class EntryPointFaults : public testing::Test {
protected:
    // Runs before each test of the fixture, with both sample sizes. Otherwise the counting run
    // would include one-time allocations that later runs don't repeat, and a table that stays
    // would look like a leak.
    void SetUp() override {
        // Tables built on first use stay for the process: build them now.
        for (bool large : {false, true})
            for (const Call &call : calls(large)) {
                GlobalBlock out;
                call.run(out.out());
            }
    }
    // Faults are state of the whole process: a plan left by one test would strike in the next.
    void TearDown() override { emulation::clearAllFaults(); }
};

TEST_F(EntryPointFaults, GlobalAllocation) { sweep(Operation::GlobalAlloc, emulation::FaultMode::OnlyKth); }
TEST_F(EntryPointFaults, GlobalReallocation) { sweep(Operation::GlobalReAlloc, emulation::FaultMode::OnlyKth); }
TEST_F(EntryPointFaults, GlobalLock) { sweep(Operation::GlobalLock, emulation::FaultMode::OnlyKth); }
// Here memory stays exhausted after the k-th request, so a retry or an error path that allocates
// fails as well. With OnlyKth, later requests succeed again.
TEST_F(EntryPointFaults, GlobalAllocationFromTheKthOn) { sweep(Operation::GlobalAlloc, emulation::FaultMode::FromKth); }

TEST_F(EntryPointFaults, Heap) {
    ORVO_SKIP_WITHOUT_HEAP_HOOKS();
    sweep(Operation::HeapAlloc, emulation::FaultMode::OnlyKth);
}

TEST_F(EntryPointFaults, HeapFromTheKthOn) {
    ORVO_SKIP_WITHOUT_HEAP_HOOKS();
    sweep(Operation::HeapAlloc, emulation::FaultMode::FromKth);
}

// The frame's own steps, each failing on its own.
TEST_F(EntryPointFaults, TheExportTextBlockCannotBeMade) {
    GlobalBlock host(StyleBlockBuilder().buildBlock());
    test::HandleCensus census;
    // Set after the host block and the census exist, so operation 1 is the export's own first
    // allocation and the host block belongs to the census baseline.
    test::FaultGuard guard(Operation::GlobalAlloc, 1);
    HGLOBAL out = untouched;
    EXPECT_EQ(Orvo_Export(host.get(), ORVO_MEMORY_OUTPUT, &out, nullptr, nullptr), ORVO_ERR_OUT_OF_MEMORY);
    EXPECT_EQ(out, untouched);
    census.expectUnchanged();
}

TEST_F(EntryPointFaults, TheHostBlockCannotBeLocked) {
    GlobalBlock host(StyleBlockBuilder().buildBlock());
    // The host block is already built, so the first lock from here on is the export's lock of it.
    // A block that cannot be locked counts as bad input, not as lack of memory.
    test::FaultGuard guard(Operation::GlobalLock, 1);
    HGLOBAL out = untouched;
    EXPECT_EQ(Orvo_Export(host.get(), ORVO_MEMORY_OUTPUT, &out, nullptr, nullptr), ORVO_ERR_BAD_INPUT);
    EXPECT_EQ(out, untouched);
}

TEST_F(EntryPointFaults, TheContextCannotBeMade) {
    ORVO_SKIP_WITHOUT_HEAP_HOOKS();
    GlobalBlock host(StyleBlockBuilder().buildBlock());
    // Shared by both calls and checked once at the end, which shows that neither wrote it.
    HGLOBAL out = untouched;
    {
        test::FaultGuard guard(Operation::HeapAlloc, 1);
        EXPECT_EQ(Orvo_Export(host.get(), ORVO_MEMORY_OUTPUT, &out, nullptr, nullptr), ORVO_ERR_FAILURE);
    }
    {
        // A new guard in its own scope gives the import its own first allocation to fail, separate
        // from the export's.
        test::FaultGuard guard(Operation::HeapAlloc, 1);
        EXPECT_EQ(Orvo_Import(0, 0, "p { color: red }", &out, 0, 0), ORVO_ERR_FAILURE);
    }
    EXPECT_EQ(out, untouched);
}

} // namespace
#else
TEST(EntryPointFaults, NativeOnly) { GTEST_SKIP() << "fault injection exists only in the native build"; }
#endif
