// The C interface of the lowering library, through its exports only.
#include "orvocss/lower.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

// Takes a result through its life as a C caller sees it: Orvo_Lower hands out a result, the text
// and drop functions read from it, and Orvo_LowerFree ends it. The tests compare the whole text,
// try the bounds of the drop list, let options decide which @media blocks stay, and check that a
// refused call leaves a null result.
TEST(LowerCApi, LowersAndListsTheDrops)
{
    const char css[] = "@font-face { font-family: x }\np { color: red; &:hover { color: blue } }";
    OrvoLowerResult *result = nullptr;
    ASSERT_EQ(Orvo_Lower(css, std::strlen(css), nullptr, &result), ORVO_LOWER_OK);
    size_t size = 0;
    const char *text = Orvo_LowerText(result, &size);
    EXPECT_EQ(std::string(text, size), "p {\n\tcolor: red;\n}\np:hover {\n\tcolor: blue;\n}\n");
    EXPECT_EQ(text[size], '\0');
    ASSERT_EQ(Orvo_LowerDropCount(result), 1u);
    OrvoLowerDrop drop{};
    ASSERT_EQ(Orvo_LowerDropAt(result, 0, &drop), ORVO_LOWER_OK);
    EXPECT_EQ(drop.line, 1u);
    EXPECT_STREQ(drop.item, "@font-face");
    // One drop means index 0 is the last one, so 1 must be refused.
    EXPECT_EQ(Orvo_LowerDropAt(result, 1, &drop), ORVO_LOWER_BAD_ARGUMENT);
    Orvo_LowerFree(result);
}

TEST(LowerCApi, OptionsChooseTheMediumAndViewport)
{
    const char css[] = "@media print { a { color: red } } @media (max-width: 500px) { b { color: red } }";
    OrvoLowerOptions options;
    Orvo_LowerDefaults(&options);
    options.medium = ORVO_LOWER_PRINT;
    // 400 is within max-width: 500px, so the rule for b stays.
    options.viewportWidth = 400;
    OrvoLowerResult *result = nullptr;
    ASSERT_EQ(Orvo_Lower(css, sizeof css - 1, &options, &result), ORVO_LOWER_OK);
    EXPECT_STREQ(Orvo_LowerText(result, nullptr), "a {\n\tcolor: red;\n}\nb {\n\tcolor: red;\n}\n");
    Orvo_LowerFree(result);
}

TEST(LowerCApi, BadArgumentsAreRefused)
{
    // A non-null start value, so that null afterwards proves the refused call cleared it.
    OrvoLowerResult *result = reinterpret_cast<OrvoLowerResult *>(1);
    EXPECT_EQ(Orvo_Lower(nullptr, 3, nullptr, &result), ORVO_LOWER_BAD_ARGUMENT);
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(Orvo_Lower("a{}", 3, nullptr, nullptr), ORVO_LOWER_BAD_ARGUMENT);
    OrvoLowerOptions options;
    Orvo_LowerDefaults(&options);
    // The plus turns each lambda into a plain function pointer; the list needs one common type.
    for (auto bad : {+[](OrvoLowerOptions &o) { o.structSize = 4; }, +[](OrvoLowerOptions &o) { o.medium = 7; },
                     +[](OrvoLowerOptions &o) { o.viewportWidth = 0; },
                     +[](OrvoLowerOptions &o) { o.rootFontSize = -1; }}) {
        OrvoLowerOptions o = options;
        bad(o);
        EXPECT_EQ(Orvo_Lower("a{}", 3, &o, &result), ORVO_LOWER_BAD_ARGUMENT);
        EXPECT_EQ(result, nullptr);
    }
    // An empty text is a sheet without rules.
    ASSERT_EQ(Orvo_Lower(nullptr, 0, nullptr, &result), ORVO_LOWER_OK);
    EXPECT_STREQ(Orvo_LowerText(result, nullptr), "");
    Orvo_LowerFree(result);
    Orvo_LowerFree(nullptr);
}
