// Running out of heap anywhere while a style sheet is built or queried throws
// std::bad_alloc (the entry points turn it into error 9) and leaks nothing.
#include <gtest/gtest.h>

#include <new>

#include "model/stylesheet.h"
#include "support/fault_injection.h"

namespace orvo {
namespace {

[[maybe_unused]] void buildAndQuery()
{
    const ModelFactory &factory = ModelFactory::instance();
    Stylesheet sheet;
    for (int r = 0; r < 4; ++r) {
        SelectorList selectors;
        selectors.push_back(factory.makeSimpleSelector("p"));
        selectors.push_back(factory.makeDotSelector("p", "note"));
        DeclarationList declarations;
        declarations.push_back(factory.makeDeclaration(PropertyId::Color, "'a rather long value, past any small-string buffer'"));
        declarations.push_back(factory.makeDeclaration(PropertyId::Display, "block"));
        sheet.addRule(factory.makeRule(std::move(selectors), std::move(declarations)));
    }
    EXPECT_EQ(sheet.declarationsFor("p").size(), 8u);
    EXPECT_EQ(sheet.resolve("p.note").value(PropertyId::Display), "block");
    EXPECT_EQ(sheet.resolve("a style name longer than the small-string buffer").empty(), true);
}

TEST(ModelFaults, EveryHeapFailureThrowsAndLeaksNothing)
{
    ORVO_SKIP_WITHOUT_FAULTS();
#ifndef _WIN32
    ORVO_SKIP_WITHOUT_HEAP_HOOKS();
    bool completed = false;
    int failures = 0;
    for (std::uint64_t k = 1; !completed && k < 10000; ++k) {
        SCOPED_TRACE(k);
        test::HeapTracker tracker;
        {
            test::FaultGuard fault(emulation::Operation::HeapAlloc, k);
            try {
                buildAndQuery();
                completed = true;
            } catch (const std::bad_alloc &) {
                ++failures;
            }
        }
        EXPECT_EQ(tracker.balance(), 0);
    }
    EXPECT_TRUE(completed);
    EXPECT_GT(failures, 20); // the sweep did reach the allocations
#endif
}

// A query that fails for want of memory can be asked again and answers right.
TEST(ModelFaults, FailedFirstQueryLeavesNoPartialIndex)
{
    ORVO_SKIP_WITHOUT_FAULTS();
#ifndef _WIN32
    ORVO_SKIP_WITHOUT_HEAP_HOOKS();
    const ModelFactory &factory = ModelFactory::instance();
    int failures = 0;
    for (std::uint64_t k = 1; k < 12; ++k) {
        Stylesheet sheet;
        for (const char *name : {"p", "h1", "p", "li", "p"}) {
            SelectorList selectors;
            selectors.push_back(factory.makeSimpleSelector(name));
            DeclarationList declarations;
            declarations.push_back(factory.makeDeclaration(PropertyId::Color, name));
            sheet.addRule(factory.makeRule(std::move(selectors), std::move(declarations)));
        }
        try {
            test::FaultGuard fault(emulation::Operation::HeapAlloc, k);
            static_cast<void>(sheet.declarationsFor("p"));
        } catch (const std::bad_alloc &) {
            ++failures;
        }
        EXPECT_EQ(sheet.declarationsFor("p").size(), 3u) << k;
        EXPECT_EQ(sheet.declarationsFor("li").size(), 1u) << k;
    }
    EXPECT_GT(failures, 3);
#endif
}

} // namespace
} // namespace orvo
