/*
 * Checks the random generator's repeatability and the ends of its ranges. Every test seeds it
 * first, so the sequences do not depend on which test ran before.
 */
#include <gtest/gtest.h>

#include "platform/core/Random.h"

using platform::Random;

namespace {

TEST(Random, SameSeedGivesSameSequence) {
    Random::InitState(42);
    std::vector<int> first;
    for (int i = 0; i < 50; ++i)
        first.push_back(Random::Range(0, 1000));
    Random::InitState(42);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(Random::Range(0, 1000), first[static_cast<size_t>(i)]);
    Random::InitState(43);
    int same = 0;
    for (int i = 0; i < 50; ++i)
        same += Random::Range(0, 1000) == first[static_cast<size_t>(i)];
    // Two unrelated sequences over 1,000 values agree by chance about 0.05 times in 50 draws, so a
    // bound of 5 leaves wide room.
    EXPECT_LT(same, 5);
}

TEST(Random, IntegerRangeExcludesMaximumAndCoversTheRest) {
    Random::InitState(1);
    std::vector<int> seen(3, 0);
    for (int i = 0; i < 3000; ++i) {
        const int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        ++seen[static_cast<size_t>(v)];
    }
    // 3,000 draws over 3 values average 1,000 each, and 800 lies far below normal scatter.
    for (int count : seen)
        EXPECT_GT(count, 800);
    // An empty integer range gives back its minimum.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(-2, -1), -2);
}

TEST(Random, FloatRangeIncludesBothEnds) {
    Random::InitState(7);
    float lo = 1.0f;
    float hi = 0.0f;
    for (int i = 0; i < 100000; ++i) {
        const float v = Random::Range(0.0f, 1.0f);
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_LT(lo, 0.001f);
    EXPECT_GT(hi, 0.999f);
    EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
}

}  // namespace
