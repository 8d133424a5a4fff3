// The style sheet's arena: pieces aligned as asked, never overlapping, large
// requests in blocks of their own, and everything released with the arena.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "model/model_memory.h"
#include "support/fault_injection.h"

namespace orvo {
namespace {

TEST(ModelArena, PiecesAreAlignedAndApart)
{
    ModelArena arena;
    struct Piece {
        std::uintptr_t at;
        std::size_t size;
    };
    std::vector<Piece> pieces;
    const std::size_t sizes[] = {1, 3, 8, 24, 100, 5000, ModelArena::maxBlockSize / 4, ModelArena::maxBlockSize / 4 + 1,
                                 ModelArena::maxBlockSize, 3 * ModelArena::maxBlockSize};
    const std::size_t alignments[] = {1, 2, 8, 16, 64, 4096};
    for (int round = 0; round < 40; ++round)
        for (std::size_t size : sizes) {
            const std::size_t alignment = alignments[(round + size) % std::size(alignments)];
            // The memory resource's way and the direct one share the blocks.
            void *p = round % 2 == 0 ? arena.allocate(size, alignment) : arena.take(size, alignment);
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignment, 0u) << size << " " << alignment;
            std::memset(p, round, size); // every byte is usable (the sanitizers check)
            pieces.push_back({reinterpret_cast<std::uintptr_t>(p), size});
        }
    std::sort(pieces.begin(), pieces.end(), [](const Piece &a, const Piece &b) { return a.at < b.at; });
    for (std::size_t i = 1; i < pieces.size(); ++i)
        ASSERT_GE(pieces[i].at, pieces[i - 1].at + pieces[i - 1].size) << "pieces overlap";
}

// Large pages of 2 MB, whatever the system has; the advice is recorded.
thread_local std::vector<std::pair<std::uintptr_t, std::size_t>> advised;
constexpr LargePages testLargePages{std::size_t{2} << 20, [](void *memory, std::size_t bytes) {
                                        advised.emplace_back(reinterpret_cast<std::uintptr_t>(memory), bytes);
                                    }};

TEST(ModelArena, ALargeSheetsPiecesStayApartInItsLargeBlocks)
{
    // Past ModelArena::largeSheetBytes the blocks are large, aligned to the
    // large page and advised whole before use; pieces still never overlap.
    ModelArena arena(testLargePages);
    std::vector<std::pair<std::uintptr_t, std::size_t>> pieces;
    std::size_t taken = 0;
    for (std::size_t i = 0; taken < 4 * ModelArena::largeSheetBytes; ++i) {
        const std::size_t size = i % 20000 == 1 ? ModelArena::largeBlockSize / 4 - i % 3 : 40 + i % 200;
        void *p = arena.take(size, 8);
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % 8, 0u);
        std::memset(p, static_cast<int>(i), size);
        pieces.emplace_back(reinterpret_cast<std::uintptr_t>(p), size);
        taken += size;
    }
    ASSERT_FALSE(advised.empty());
    for (const auto &[at, bytes] : advised) {
        EXPECT_EQ(at % testLargePages.pageSize, 0u);
        EXPECT_EQ(bytes, ModelArena::largeBlockSize);
    }
    advised.clear();
    std::sort(pieces.begin(), pieces.end());
    for (std::size_t i = 1; i < pieces.size(); ++i)
        ASSERT_GE(pieces[i].first, pieces[i - 1].first + pieces[i - 1].second) << "pieces overlap";
}

TEST(ModelArena, ReleasesEverythingAndFailsCleanly)
{
    ORVO_SKIP_WITHOUT_FAULTS();
#ifndef _WIN32
    ORVO_SKIP_WITHOUT_HEAP_HOOKS();
    {
        test::HeapTracker tracker;
        {
            ModelArena arena;
            for (int i = 0; i < 10000; ++i)
                static_cast<void>(arena.allocate(40, 8));
            static_cast<void>(arena.allocate(1 << 20, 16));
        }
        EXPECT_EQ(tracker.balance(), 0);
    }
    for (std::uint64_t k = 1; k <= 3; ++k) {
        test::HeapTracker tracker;
        {
            ModelArena arena;
            static_cast<void>(arena.allocate(100, 8)); // the first block
            test::FaultGuard fault(emulation::Operation::HeapAlloc, k);
            EXPECT_THROW(
                {
                    for (int i = 0; i < 100000; ++i)
                        static_cast<void>(arena.allocate(100, 8));
                },
                std::bad_alloc)
                << k;
        }
        EXPECT_EQ(tracker.balance(), 0) << k;
    }
    {
        // A large sheet's arena fails alike when a large block cannot be had.
        test::HeapTracker tracker;
        {
            ModelArena arena(testLargePages);
            for (std::size_t taken = 0; taken <= ModelArena::largeSheetBytes; taken += 1000)
                static_cast<void>(arena.allocate(1000, 8));
            test::FaultGuard fault(emulation::Operation::HeapAlloc, 1);
            EXPECT_THROW(
                {
                    for (std::size_t taken = 0; taken <= ModelArena::largeBlockSize; taken += 1000)
                        static_cast<void>(arena.allocate(1000, 8));
                },
                std::bad_alloc);
        }
        EXPECT_EQ(tracker.balance(), 0);
    }
#endif
}

} // namespace
} // namespace orvo
