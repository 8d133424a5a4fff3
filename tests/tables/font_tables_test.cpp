/*
 * Checks two keyword lookups that differ in strictness: generic font families match only in exact
 * lower case and give null otherwise, while border widths match in any case and give 0 otherwise.
 */
#include "tables/font_tables.h"

#include <gtest/gtest.h>

namespace orvo {
namespace {

TEST(GenericFamilies, ExactNamesGiveTheirFace)
{
    EXPECT_STREQ(faceForGenericFamily("serif"), "Times New Roman");
    EXPECT_STREQ(faceForGenericFamily("sans-serif"), "Arial");
    EXPECT_STREQ(faceForGenericFamily("cursive"), "Comic Sans MS");
    EXPECT_STREQ(faceForGenericFamily("fantasy"), "Impact");
    EXPECT_STREQ(faceForGenericFamily("monospace"), "Courier New");
    // A face name is not accepted as a family, so the lookup does not work backwards.
    EXPECT_EQ(faceForGenericFamily("Courier New"), nullptr);
    EXPECT_EQ(faceForGenericFamily("Serif"), nullptr);
    EXPECT_EQ(faceForGenericFamily("serifs"), nullptr);
    EXPECT_EQ(faceForGenericFamily(""), nullptr);
}

TEST(BorderWidths, KeywordsInAnyCase)
{
    EXPECT_EQ(borderWidthOf("thin"), 2);
    EXPECT_EQ(borderWidthOf("medium"), 4);
    EXPECT_EQ(borderWidthOf("thick"), 6);
    EXPECT_EQ(borderWidthOf("THICK"), 6);
    EXPECT_EQ(borderWidthOf("MeDiUm"), 4);
    EXPECT_EQ(borderWidthOf("thicker"), 0);
    EXPECT_EQ(borderWidthOf("thic"), 0);
    EXPECT_EQ(borderWidthOf(""), 0);
    // Lengths are not parsed here; only the three keywords give a width.
    EXPECT_EQ(borderWidthOf("2px"), 0);
}

} // namespace
} // namespace orvo
