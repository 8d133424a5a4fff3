// The parser's heap use: a failed allocation anywhere leaves nothing behind
// and ends the parse with std::bad_alloc (the entry point turns it into its
// error code), and long texts cost no allocation per byte. Native only: the
// fault plans and heap accounting live in the platform emulation.
#include <gtest/gtest.h>

#include <new>
#include <string>

#include "support/fault_injection.h"
#include "parser/parser.h"
#include "rule_dump.h"

namespace orvo::test {
namespace {

#ifdef _WIN32

TEST(ParserAllocation, NeedsTheNativeEmulation) { ORVO_SKIP_WITHOUT_FAULTS(); }

#else

class CountingObserver : public ParseObserver {
public:
    void ruleDropped(std::size_t, DropReason, std::string_view) override { ++events; }
    void declarationDropped(std::size_t, DropReason, std::string_view, std::string_view) override { ++events; }
    int events = 0;
};

// A text that reaches every handler, the at-rule paths and the drops.
const std::string everything =
    "@import url(x.css);\n"
    "h1, p.note, #main, * { color: red; font: bold 12pt/14pt 'Times New Roman', serif;\n"
    "  border: 1px solid RED; border-left: thin dotted #00f; margin: 1px 2px 3px;\n"
    "  text-decoration: underline blink; list-style: square inside url(x.gif);\n"
    "  background: url(a.gif) White; font-family: Arial, sans-serif; colr: x; width: auto }\n"
    "@media print { h2 { color: blue } }\n"
    "div > p { padding: '1px' } x; { a: b } q {} /* end";

TEST(ParserAllocation, EveryFailedAllocationIsCleanedUp) {
    ORVO_SKIP_WITHOUT_FAULTS();
    ORVO_SKIP_WITHOUT_HEAP_HOOKS();
    for (const bool observed : {false, true}) {
        SCOPED_TRACE(observed ? "with an observer" : "without an observer");
        std::string expected;
        std::uint64_t allocations = 0;
        {
            CountingObserver observer;
            emulation::countOperations(emulation::Operation::HeapAlloc);
            Stylesheet sheet;
            ASSERT_EQ(0, parseStyleSheet(everything, sheet, observed ? &observer : nullptr));
            allocations = emulation::operationCount(emulation::Operation::HeapAlloc);
            emulation::clearAllFaults();
            expected = dumpRules(sheet);
        }
        ASSERT_GT(allocations, 10u); // the arena's blocks, the buffers, the long texts
        std::uint64_t k = 1;
        for (;; ++k) {
            bool threw = false;
            bool sameRules = true;
            long balance = 0;
            {
                CountingObserver observer;
                HeapTracker tracker;
                {
                    FaultGuard fault(emulation::Operation::HeapAlloc, k);
                    try {
                        Stylesheet sheet;
                        parseStyleSheet(everything, sheet, observed ? &observer : nullptr);
                        // Past the last allocation the parse completes; the
                        // dump below allocates, so the plan is cleared first.
                        emulation::clearAllFaults();
                        sameRules = dumpRules(sheet) == expected;
                    } catch (const std::bad_alloc &) {
                        threw = true;
                    }
                }
                balance = tracker.balance();
            }
            EXPECT_EQ(0, balance) << "allocation " << k;
            if (!threw) {
                EXPECT_TRUE(sameRules);
                break;
            }
        }
        // The sweep went through the parse: each of its allocations failed once.
        EXPECT_EQ(k - 1, allocations);
    }
}

// Allocations of one parse, counted on this thread.
std::uint64_t allocationsFor(const std::string &css) {
    emulation::clearAllFaults();
    emulation::countOperations(emulation::Operation::HeapAlloc);
    {
        Stylesheet sheet;
        parseStyleSheet(css, sheet);
    }
    const std::uint64_t count = emulation::operationCount(emulation::Operation::HeapAlloc);
    emulation::clearAllFaults();
    return count;
}

TEST(ParserAllocation, LongTextsCostNoAllocationPerByte) {
    ORVO_SKIP_WITHOUT_FAULTS();
    ORVO_SKIP_WITHOUT_HEAP_HOOKS();
    const std::string mega(1 << 20, 'a');
    // A long value, a long selector, a long comment, long stray text, a long
    // shorthand: each a megabyte, each parsed with a handful of allocations.
    const std::string texts[] = {
        "p { quotes: " + mega + " }",
        "p" + mega + " { color: red }",
        "p { color: red } /*" + mega + "*/ h1 { color: blue }",
        mega + "; p { color: red }",
        "p { border: " + std::string(1 << 19, 'x') + " solid " + std::string(1 << 19, 'y') + " }",
        "p { font-family: '" + mega + "' }",
    };
    for (const std::string &css : texts)
        EXPECT_LT(allocationsFor(css), 64u) << css.substr(0, 20);
}

// The rules, their lists, selectors (with their texts, however long) and
// declarations are made in the sheet's arena: a sheet of thousands of rules
// costs a few dozen allocations (the arena's blocks, the rule table's
// growth), not several per rule.
TEST(ParserAllocation, RulesCostNoAllocationEach) {
    ORVO_SKIP_WITHOUT_FAULTS();
    ORVO_SKIP_WITHOUT_HEAP_HOOKS();
    std::string css;
    for (int i = 0; i < 4000; ++i)
        css += "p.c" + std::to_string(i) + ", #i" + std::to_string(i) + ", div.a-rather-long-class-name-" +
               std::to_string(i) + " > li a:hover { color: red; margin-left: 1px }\n";
    EXPECT_LT(allocationsFor(css), 100u);
}

#endif // _WIN32

} // namespace
} // namespace orvo::test
