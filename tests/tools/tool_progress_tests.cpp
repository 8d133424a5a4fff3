// The progress line: its bar and figures, and that it stays away from
// small inputs and from -q.
#include <gtest/gtest.h>

#include "progress.h"

using namespace orvotool;

namespace {

TEST(Progress, LineShowsBarShareCountAndTime) {
    EXPECT_EQ(progressLine("writing JSON", 5, 10, 1.24, 10), "orvocss: writing JSON [#####.....]  50% 5/10, 1.2 s");
    EXPECT_EQ(progressLine("writing JSON", 12, 10, 0, 4), "orvocss: writing JSON [####] 100% 10/10, 0.0 s");
    // Work of unknown amount: the time alone.
    EXPECT_EQ(progressLine("Orvo_Import on 57.0 MB of CSS", 0, 0, 3.04), "orvocss: Orvo_Import on 57.0 MB of CSS, 3.0 s");
}

TEST(Progress, OnlyForLargeInputsAndNeverWhenQuiet) {
    EXPECT_FALSE(wantProgress(progressInputBytes - 1, false));
    EXPECT_FALSE(wantProgress(progressInputBytes, true));
}

} // namespace
