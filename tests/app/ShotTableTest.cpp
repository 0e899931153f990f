/*
 * Exercises a table that files, for each stroke, the x at which its shots crossed numbered lines,
 * and that later picks the stroke most likely to hit a list of aims. Record feeds the table,
 * HitChance and Promise turn the filed crossings into numbers, and Best compares candidates by
 * them. Two tests build their own small tables, and the others share a fixture whose crossings are
 * simple multiples of the stroke number, so the expected choices can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "app/ShotTable.h"

namespace {

using Crossings = std::vector<std::optional<float>>;

TEST(ShotTableTest, UntriedStrokesAreTriedFirstInTheCandidatesOrder) {
    ShotTable table(5, 1);
    const std::vector<ShotTable::Aim> aims = {{0, 0.0f, 1.0f, 1.0}};
    EXPECT_EQ(table.Best({0, 1, 2}, aims), 0);
    EXPECT_EQ(table.Best({3, 1}, aims), 3);
    // Stroke 3 now has a perfect hit on file, yet the untried stroke 1 must still win over it in
    // the next check.
    table.Record(3, Crossings{0.0f});
    EXPECT_EQ(table.Best({3, 1}, aims), 1);
    EXPECT_EQ(table.Best({3}, aims), 3);
    // With no candidates there is no stroke to name, and -1 says so.
    EXPECT_EQ(table.Best({}, aims), -1);
    // A stroke off the table is not filed.
    table.Record(-1, Crossings{0.0f});
    table.Record(5, Crossings{0.0f});
    for (int stroke = 0; stroke < 5; ++stroke)
        EXPECT_EQ(table.Shots(stroke), stroke == 3 ? 1 : 0) << stroke;
}

// Every stroke tried once: stroke s's shot crossed line 0 at x = 4s and never reached line 1,
// except stroke 6, which reached line 1 at x = -10.
class TriedTable : public ::testing::Test {
protected:
    void SetUp() override {
        for (int stroke = 0; stroke < kStrokes; ++stroke) {
            Crossings crossings{4.0f * static_cast<float>(stroke), std::nullopt};
            if (stroke == 6)
                crossings[1] = -10.0f;
            table.Record(stroke, crossings);
        }
    }
    static constexpr int kStrokes = 7;
    ShotTable table{kStrokes, 2};
};

TEST_F(TriedTable, TheStrokeWhoseShotsCrossTheTargetIsChosen) {
    const std::vector<int> all = {0, 1, 2, 3, 4, 5, 6};
    // For the target at 13, stroke 3 crosses at 12 and misses by 1, while stroke 4 crosses at 16
    // and misses by 3.
    const struct {
        const char* what;
        std::vector<ShotTable::Aim> aims;
        std::vector<int> candidates;
        int stroke;
    } cases[] = {
        {"target at x 8", {{0, 8.0f, 1.0f, 1.0}}, all, 2},
        {"target at x 13, nearer stroke 3 than 4", {{0, 13.0f, 1.0f, 1.0}}, all, 3},
        {"the best stroke is no candidate", {{0, 8.0f, 1.0f, 1.0}}, {4, 5, 6}, 4},
        {"the worthier of two targets", {{0, 0.0f, 1.0f, 1.0}, {0, 20.0f, 1.0f, 3.0}}, all, 5},
        {"only one stroke reaches the far line", {{1, -10.0f, 1.0f, 1.0}}, all, 6},
        {"nothing worth anything: the first candidate", {}, {2, 3}, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(table.Best(c.candidates, c.aims), c.stroke) << c.what;
}

TEST_F(TriedTable, TheChanceFallsWithTheMissAndWithShotsThatNeverGotThere) {
    EXPECT_GT(table.HitChance(2, 0, 8.0f, 1.0f), 0.4);
    EXPECT_LT(table.HitChance(2, 0, 12.0f, 1.0f), 0.05);
    EXPECT_EQ(table.HitChance(2, 1, -10.0f, 1.0f), 0.0);
    // Half of stroke 6's shots reach line 1 once a second one falls short.
    const double once = table.HitChance(6, 1, -10.0f, 1.0f);
    table.Record(6, Crossings{24.0f, std::nullopt});
    EXPECT_NEAR(table.HitChance(6, 1, -10.0f, 1.0f), once / 2.0, 1e-9);
    // Each aim adds its worth times its chance: 2.0 times half of once gives once, and the aim at
    // x 100 is so far from the crossings at 24 that it adds next to nothing.
    EXPECT_NEAR(table.Promise(6, {{1, -10.0f, 1.0f, 2.0}, {0, 100.0f, 1.0f, 1.0}}), once, 1e-9);
}

TEST(ShotTableTest, ScatteredShotsPromiseLessThanSteadyOnes) {
    ShotTable scattered(3, 1);
    // Both tables average x = 8, so only the spread of the shots can make the difference.
    for (float x : {0.0f, 16.0f})
        scattered.Record(2, Crossings{x});
    ShotTable steady(3, 1);
    for (float x : {8.0f, 8.0f})
        steady.Record(2, Crossings{x});
    EXPECT_LT(scattered.HitChance(2, 0, 8.0f, 1.0f), steady.HitChance(2, 0, 8.0f, 1.0f) / 2.0);
}

}  // namespace
