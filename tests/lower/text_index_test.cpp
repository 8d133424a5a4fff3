// The index that numbers selectors and custom property names: numbers in
// the order texts are first added, growth, and texts whose hashes collide.
#include "text_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using orvocss::lower::TextIndex;

TEST(LowerTextIndex, NumbersTextsInTheOrderFirstAdded)
{
    TextIndex index;
    EXPECT_EQ(index.find("a"), TextIndex::kNone);
    EXPECT_EQ(index.add(".card"), 0u);
    EXPECT_EQ(index.add(""), 1u);
    EXPECT_EQ(index.add(".card-header"), 2u);
    EXPECT_EQ(index.add(".card"), 0u);
    EXPECT_EQ(index.size(), 3u);
    EXPECT_EQ(index.find(""), 1u);
    EXPECT_EQ(index.find(".card-header"), 2u);
    EXPECT_EQ(index.text(2), ".card-header");
    EXPECT_EQ(index.find(".card-"), TextIndex::kNone);
    EXPECT_EQ(index.find(".CARD"), TextIndex::kNone);
}

TEST(LowerTextIndex, KeepsEveryNumberAsItGrows)
{
    std::vector<std::string> texts;
    for (int i = 0; i < 5000; ++i) texts.push_back(".c" + std::to_string(i));
    TextIndex index;
    for (const auto &t : texts) index.add(t);
    ASSERT_EQ(index.size(), texts.size());
    for (std::uint32_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(index.find(texts[i]), i);
        EXPECT_EQ(index.find(texts[i] + "x"), TextIndex::kNone);
    }
}

// Equal hashes, also at the last slot, where probing goes on at the first.
TEST(LowerTextIndex, TellsApartTextsWithEqualHashes)
{
    for (const std::uint32_t hash : {7u, ~0u}) {
        TextIndex index;
        const std::vector<std::string> texts = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
        for (const auto &t : texts) index.add(t, hash);
        for (std::uint32_t i = 0; i < texts.size(); ++i) {
            EXPECT_EQ(index.add(texts[i], hash), i);
            EXPECT_EQ(index.find(texts[i], hash), i);
        }
        EXPECT_EQ(index.find("k", hash), TextIndex::kNone);
    }
}
