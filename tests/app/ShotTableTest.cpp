#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "app/ShotTable.h"

namespace {

using Crossings = std::vector<std::optional<float>>;

TEST(ShotTableTest, BinsCoverTheBatFromTheFirstDistanceOn) {
    const struct {
        float along;
        int bin;
    } cases[] = {
        {0.49f, -1},
        {0.5f, 0},
        {1.49f, 0},
        {1.5f, 1},
        {7.49f, ShotTable::kBins - 1},
        {ShotTable::BinStart(ShotTable::kBins), -1},
        {-3.0f, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShotTable::BinOf(c.along), c.bin) << c.along;
}

TEST(ShotTableTest, UntriedBinsAreTriedFirstInOrderFromTheBallsBin) {
    ShotTable table(1);
    const std::vector<ShotTable::Aim> aims = {{0, 0.0f, 1.0f, 1.0}};
    EXPECT_EQ(table.BestBin(0, aims), 0);
    EXPECT_EQ(table.BestBin(3, aims), 3);
    table.Record(3, Crossings{0.0f});
    EXPECT_EQ(table.BestBin(3, aims), 4);
    // A bin off the table is not filed.
    table.Record(-1, Crossings{0.0f});
    table.Record(ShotTable::kBins, Crossings{0.0f});
    EXPECT_EQ(table.BestBin(0, aims), 0);
    EXPECT_EQ(table.BestBin(ShotTable::kBins, aims), -1);
}

// Every bin tried once: bin b's shot crossed line 0 at x = 4b and never reached line 1,
// except bin 6, which reached line 1 at x = -10.
class TriedTable : public ::testing::Test {
protected:
    void SetUp() override {
        for (int bin = 0; bin < ShotTable::kBins; ++bin) {
            Crossings crossings{4.0f * static_cast<float>(bin), std::nullopt};
            if (bin == 6)
                crossings[1] = -10.0f;
            table.Record(bin, crossings);
        }
    }
    ShotTable table{2};
};

TEST_F(TriedTable, TheBinWhoseShotsCrossTheTargetIsChosen) {
    const struct {
        const char* what;
        std::vector<ShotTable::Aim> aims;
        int firstBin;
        int bin;
    } cases[] = {
        {"target at x 8", {{0, 8.0f, 1.0f, 1.0}}, 0, 2},
        {"target at x 13, between bins 3 and 4", {{0, 13.5f, 1.0f, 1.0}}, 0, 3},
        {"the ball is past the best bin", {{0, 8.0f, 1.0f, 1.0}}, 4, 4},
        {"the worthier of two targets", {{0, 0.0f, 1.0f, 1.0}, {0, 20.0f, 1.0f, 3.0}}, 0, 5},
        {"only one bin reaches the far line", {{1, -10.0f, 1.0f, 1.0}}, 0, 6},
        {"nothing worth anything: the first bin", {}, 2, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(table.BestBin(c.firstBin, c.aims), c.bin) << c.what;
}

TEST_F(TriedTable, TheChanceFallsWithTheMissAndWithShotsThatNeverGotThere) {
    EXPECT_GT(table.HitChance(2, 0, 8.0f, 1.0f), 0.4);
    EXPECT_LT(table.HitChance(2, 0, 12.0f, 1.0f), 0.05);
    EXPECT_EQ(table.HitChance(2, 1, -10.0f, 1.0f), 0.0);
    // Half of bin 6's shots reach line 1 once a second one falls short.
    const double once = table.HitChance(6, 1, -10.0f, 1.0f);
    table.Record(6, Crossings{24.0f, std::nullopt});
    EXPECT_NEAR(table.HitChance(6, 1, -10.0f, 1.0f), once / 2.0, 1e-9);
}

TEST(ShotTableTest, ScatteredShotsPromiseLessThanSteadyOnes) {
    ShotTable scattered(1);
    for (float x : {0.0f, 16.0f})
        scattered.Record(2, Crossings{x});
    ShotTable steady(1);
    for (float x : {8.0f, 8.0f})
        steady.Record(2, Crossings{x});
    EXPECT_LT(scattered.HitChance(2, 0, 8.0f, 1.0f), steady.HitChance(2, 0, 8.0f, 1.0f) / 2.0);
}

}  // namespace
