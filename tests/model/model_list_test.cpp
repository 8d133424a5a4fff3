// The list that gathers a rule's parts: order kept through growth, exact
// arrays from a range, and an array handed over with its elements.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <memory_resource>
#include <vector>

#include "model/model_list.h"
#include "model/model_memory.h"

namespace orvo {
namespace {

using List = ModelList<std::unique_ptr<int>>;

std::vector<int> valuesOf(const List &list)
{
    std::vector<int> values;
    for (const auto &element : list)
        values.push_back(*element);
    return values;
}

TEST(ModelList, KeepsOrderThroughGrowthAndMoves)
{
    ModelArena arena;
    for (std::pmr::memory_resource *memory : {std::pmr::get_default_resource(), static_cast<std::pmr::memory_resource *>(&arena)}) {
        List list(memory);
        for (int i = 0; i < 37; ++i)
            list.push_back(std::make_unique<int>(i));
        ASSERT_EQ(list.size(), 37u);
        EXPECT_EQ(*list.front(), 0);
        EXPECT_EQ(*list.back(), 36);
        List moved(std::move(list));
        EXPECT_TRUE(list.empty());
        EXPECT_EQ(moved.memory(), memory);
        const std::vector<int> values = valuesOf(moved);
        for (int i = 0; i < 37; ++i)
            EXPECT_EQ(values[i], i);
        list = std::move(moved);
        EXPECT_EQ(list.size(), 37u);
        list.clear();
        EXPECT_TRUE(list.empty());
    }
}

TEST(ModelList, MadeFromARangeAtItsExactSize)
{
    List gathered;
    for (int i = 0; i < 5; ++i)
        gathered.push_back(std::make_unique<int>(i));
    ModelArena arena;
    List made(std::make_move_iterator(gathered.begin()), std::make_move_iterator(gathered.end()), &arena);
    EXPECT_EQ(made.size(), 5u);
    EXPECT_EQ(made.capacity(), 5u);
    EXPECT_EQ(valuesOf(made), (std::vector<int>{0, 1, 2, 3, 4}));

    // Handed over: the caller owns the array and its elements, the list is empty.
    std::unique_ptr<int> *const array = made.data();
    EXPECT_EQ(made.takeArray(), array);
    EXPECT_TRUE(made.empty());
    EXPECT_EQ(made.data(), nullptr);
    EXPECT_EQ(*array[4], 4);
    std::destroy_n(array, 5); // the memory goes with the arena
}

} // namespace
} // namespace orvo
