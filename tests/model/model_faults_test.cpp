// Running out of heap anywhere while a style sheet is built or queried throws
// std::bad_alloc (the entry points turn it into error 9) and leaks nothing.
#include <gtest/gtest.h>

#include <memory_resource>
#include <new>
#include <vector>

#include "model/model_factory.h"
#include "model/stylesheet.h"
#include "support/fault_injection.h"

namespace orvo {
namespace {

// Rules and their parts on the heap, in the sheet's arena, and mixed: an
// arena rule made from heap lists, and one with a declaration set() after it
// was made in the arena (its new value is on the heap); last a rule made as
// the parser makes them, from gathered elements (one of them on the heap),
// and one from the parser's lists.
[[maybe_unused]] void buildAndQuery()
{
    const ModelFactory &factory = ModelFactory::instance();
    Stylesheet sheet;
    for (int r = 0; r < 4; ++r) {
        std::pmr::memory_resource *const arena = r == 0 ? nullptr : sheet.arena();
        std::pmr::memory_resource *const lists = r == 1 ? std::pmr::get_default_resource() : arena;
        SelectorList selectors(lists ? lists : std::pmr::get_default_resource());
        selectors.push_back(factory.makeSimpleSelector("p", arena));
        selectors.push_back(factory.makeDotSelector("p", "note", arena));
        DeclarationList declarations(lists ? lists : std::pmr::get_default_resource());
        declarations.push_back(factory.makeDeclaration(PropertyId::Color, "'a rather long value, past any small-string buffer'", arena));
        auto display = factory.makeDeclaration(PropertyId::Display, "none", arena);
        if (r == 3)
            display->set(PropertyId::Display, "block");
        else
            display = factory.makeDeclaration(PropertyId::Display, "block", arena);
        declarations.push_back(std::move(display));
        sheet.addRule(factory.makeRule(std::move(selectors), std::move(declarations), arena));
    }
    // As the parser makes its rules: from gathered elements, in one piece.
    std::vector<Owned<Selector>> gathered;
    gathered.push_back(factory.makeSimpleSelector("p", sheet.arena()));
    gathered.push_back(factory.makeSimpleSelector("q", nullptr));
    DeclarationList gatheredDeclarations;
    gatheredDeclarations.push_back(factory.makeDeclaration(PropertyId::Color, "red", sheet.arena()));
    sheet.addRule(factory.makeRule(gathered, gatheredDeclarations, *sheet.arena()));
    // And from the lists the parser gathers them in, left empty.
    SelectorList listed;
    listed.push_back(factory.makeSimpleSelector("p", sheet.arena()));
    DeclarationList listedDeclarations;
    listedDeclarations.push_back(factory.makeDeclaration(PropertyId::Color, "blue", sheet.arena()));
    sheet.addRule(factory.makeRule(listed, listedDeclarations, *sheet.arena()));
    EXPECT_EQ(sheet.declarationsFor("p").size(), 10u);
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
    // Up to the last allocation of the first query: the index's arrays, the
    // list of texts cut to size, the slots made anew for the name, the result.
    for (std::uint64_t k = 1; k < 16; ++k) {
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
