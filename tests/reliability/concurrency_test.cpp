// Sixteen threads run a mix of imports and exports at once; every result must
// be byte-identical to the result of the same call made alone. Run under
// ThreadSanitizer as well (see .ci/reliability.sh).
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "support/emulation_probe.h"
#include "support/filter_calls.h"
#include "support/host_blocks.h"
#include "support/sample_css.h"

using namespace orvo::rel;

namespace {

// Compares imports and exports run side by side with results taken beforehand on one thread.
// jobs() builds the inputs and run() fills in each job's code and output in turn; after that the
// vector is only read, so the threads share it without a lock. Threads report through atomic
// counters, which the main thread checks after joining them. The second test injects failures on
// odd-numbered threads and compares full output on the even ones.
struct Job {
    bool isImport;
    std::vector<std::uint8_t> input;
    int code = -1;
    std::vector<std::uint8_t> output; // the StyleListBlock or the CSS text
};

// Reduces both directions to a code and bytes, so one comparison serves either. In the baseline
// pass code and out refer to members of job itself, which works because only isImport and input
// are read here.
void run(const Job &job, int &code, std::vector<std::uint8_t> &out) {
    if (job.isImport) {
        ImportResult r = importText(job.input.data());
        code = r.code;
        out = std::move(r.block);
    } else {
        ExportResult r = exportMemory(job.input.data(), job.input.size());
        code = r.code;
        out.assign(r.text.begin(), r.text.end());
    }
}

// Order matters: the first test checks codes by index, for instance 5 for the empty text and 9 for
// the name x/y. So does the count: 11 shares no factor with the strides 3 and 7, so 11 calls in a
// row on a thread reach each job once.
std::vector<Job> jobs() {
    std::vector<Job> all;
    auto css = [&](const std::string &text) { all.push_back(Job{true, terminated(text), -1, {}}); };
    css(realisticCss());
    css(realisticCss(300));
    css("h1 { color: red } h2 { font: italic 10pt serif } td { border: 1px solid }");
    std::u16string wide;
    for (char c : realisticCss(20)) wide.push_back(static_cast<unsigned char>(c));
    all.push_back(Job{true, utf16Text(wide, false), -1, {}});
    all.push_back(Job{true, utf16Text(wide, true), -1, {}});
    css("");       // 1
    css("a; b; c"); // 9: no rule
    all.push_back(Job{false, buildBlock(realisticBlockSpec()).bytes, -1, {}});
    all.push_back(Job{false, buildBlock(largeBlockSpec(4)).bytes, -1, {}});
    BlockSpec bad = realisticBlockSpec();
    bad.records[5].name = u"x/y";
    all.push_back(Job{false, buildBlock(bad).bytes, -1, {}}); // 11
    BlockSpec items = realisticBlockSpec();
    items.extraItems = {{9, 9}};
    all.push_back(Job{false, buildBlock(items).bytes, -1, {}});
    return all;
}

TEST(Concurrency, SixteenThreadsMatchOneThread) {
    std::vector<Job> all = jobs();
    for (Job &j : all) run(j, j.code, j.output);
    std::vector<int> codes;
    for (const Job &j : all) codes.push_back(j.code);
    // Pins some baselines, since a filter that failed each call alike would otherwise match
    // itself.
    ASSERT_EQ(all[0].code, 0);
    ASSERT_EQ(all[5].code, 1);
    ASSERT_EQ(all[6].code, 9);
    ASSERT_EQ(all[7].code, 0);
    ASSERT_EQ(all[9].code, 11);

    constexpr int threads = 16, callsPerThread = 200;
    std::atomic<int> mismatches{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
        pool.emplace_back([&, t] {
            for (int i = 0; i < callsPerThread; ++i) {
                const Job &j = all[static_cast<std::size_t>(t * 7 + i * 3) % all.size()];
                int code = -1;
                std::vector<std::uint8_t> out;
                run(j, code, out);
                if (code != j.code || out != j.output) ++mismatches;
            }
        });
    }
    for (std::thread &t : pool) t.join();
    EXPECT_EQ(mismatches.load(), 0);
}

// Calls failing on some threads (the emulation's fault plans are per
// thread) must not disturb the calls of the others: a failure path that
// touched shared state would show up as a wrong result elsewhere.
TEST(Concurrency, FailuresOnSomeThreadsLeaveOthersAlone) {
#ifdef _WIN32
    GTEST_SKIP() << "fault injection exists only in the native build";
#else
    std::vector<Job> all = jobs();
    for (Job &j : all) run(j, j.code, j.output);
    constexpr int threads = 16, callsPerThread = 100;
    std::atomic<int> mismatches{0}, badCodes{0}, failures{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
        pool.emplace_back([&, t] {
            const bool faulty = t % 2 == 1;
            // Threads 1, 5, 9 and 13 fail reallocations; 3, 7, 11 and 15 fail heap allocations, or
            // global locks where the heap is not tracked.
            const FaultSite site = t % 4 == 1 ? FaultSite::GlobalReAlloc : (heapTracked() ? FaultSite::Heap : FaultSite::GlobalLock);
            for (int i = 0; i < callsPerThread; ++i) {
                const Job &j = all[static_cast<std::size_t>(t * 5 + i * 7) % all.size()];
                if (!faulty) {
                    int code = -1;
                    std::vector<std::uint8_t> out;
                    run(j, code, out);
                    if (code != j.code || out != j.output) ++mismatches;
                    continue;
                }
                const std::size_t range = site == FaultSite::Heap ? 400 : 6;
                // With range 6 the failing operation cycles through 1 to 6. With range 400 the 100
                // calls pick 100 different points: 1, 38, 75 and so on, wrapping round to 8 at i =
                // 11.
                FaultPlan plan{site, 1 + static_cast<std::size_t>(i * 37) % range, FaultMode::Once};
                int code = -1;
                bool fired = false;
                if (j.isImport) {
                    ImportResult r = importText(j.input.data(), &plan);
                    code = r.code;
                    fired = r.faultFired;
                } else {
                    GlobalBlock in = GlobalBlock::fromBytes(j.input.data(), j.input.size());
                    ExportResult r = exportMemory(in.get(), &plan);
                    code = r.code;
                    fired = r.faultFired;
                }
                if (fired) ++failures;
                // A plan whose point the call never reaches does not fire, and the job must then
                // give its baseline code.
                if (!fired && code != j.code) ++badCodes;
                if (fired && code != 1 && code != 3 && code != 9) ++badCodes;
            }
        });
    }
    for (std::thread &t : pool) t.join();
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_EQ(badCodes.load(), 0);
    // If no fault fired, the checks above would say nothing about failure paths.
    EXPECT_GT(failures.load(), 0);
    std::printf("failed calls on the faulty threads: %d\n", failures.load());
#endif
}

} // namespace
