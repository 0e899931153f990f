/*
 * Tests the small helper functions for rounding, text shortening, random picks and removal of
 * child objects. Random helpers run from a fixed seed, so their results repeat, and are checked by
 * properties that hold for any draw or by a wide statistical bound.
 */
#include <gtest/gtest.h>

#include "game/Util.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"

namespace {

TEST(Util, RoundToIntRoundsHalvesUp) {
    // Halves go up, not away from zero: -2.5 gives -2, where std::round would give -3.
    const std::pair<float, int> cases[] = {{2.5f, 3},   {2.49f, 2},   {-2.5f, -2}, {3.0f, 3},
                                           {-3.0f, -3}, {-2.51f, -3}, {0.5f, 1},   {0.0f, 0}};
    for (auto [in, out] : cases)
        EXPECT_EQ(Util::RoundToInt(in), out) << in;
}

TEST(Util, MakeStringOmitCountsTextUnits) {
    EXPECT_EQ(Util::MakeStringOmit("0123456789"), "0123456789");
    EXPECT_EQ(Util::MakeStringOmit("0123456789A"), "01234...");
    // Ten characters are the longest text kept whole. These take three bytes each in UTF-8, so
    // counting bytes would wrongly shorten this one.
    EXPECT_EQ(Util::MakeStringOmit("あいうえおかきくけこ"), "あいうえおかきくけこ");
    EXPECT_EQ(Util::MakeStringOmit("あいうえおかきくけこさ"), "あいうえお...");
}

TEST(Util, GetRandomPointXKeepsAscendingDistinctIndices) {
    platform::Random::InitState(3);
    EXPECT_EQ(Util::GetRandomPointX(3, 3), (std::vector<int>{0, 1, 2}));
    // Asking for five out of three gives all three indices, without repeats or an error.
    EXPECT_EQ(Util::GetRandomPointX(5, 3), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(Util::GetRandomPointX(2, 0).empty());
    for (int i = 0; i < 50; ++i) {
        const std::vector<int> picked = Util::GetRandomPointX(3, 8);
        ASSERT_EQ(picked.size(), 3u);
        EXPECT_TRUE(std::is_sorted(picked.begin(), picked.end()));
        EXPECT_LT(picked.back(), 8);
        // The list is sorted, so equal values would be neighbours and this finds any repeat.
        EXPECT_TRUE(std::adjacent_find(picked.begin(), picked.end()) == picked.end());
    }
}

TEST(Util, ChanceArrayFavoursEarlyEntriesAndTakesCertainOnes) {
    platform::Random::InitState(11);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(Util::GetRandomIndexByChanceArray({100}), 0);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(Util::GetRandomIndexByChanceArray({0, 0, 100}), 2);
    int first = 0;
    // Equal entries do not share evenly, as the first is favoured. About 1333 hits are expected,
    // and the limit of 1200 lies clearly above the 1000 of an even split.
    for (int i = 0; i < 2000; ++i)
        first += Util::GetRandomIndexByChanceArray({50, 50}) == 0;
    EXPECT_GT(first, 1200);  // 2/3 expected
}

TEST(Util, RemoveAllChildDeactivatesAndDestroysEveryChild) {
    platform::Engine engine;
    platform::GameObject* parent = engine.CreateObject("p");
    std::vector<platform::Ref<platform::GameObject>> kids;
    for (int i = 0; i < 3; ++i)
        kids.emplace_back(engine.CreateObject("c", parent));
    // References to the children must read as empty at once, while the parent's child count is
    // checked after the next frame.
    Util::RemoveAllChild(parent->transform());
    for (auto& k : kids)
        EXPECT_FALSE(k);
    engine.Frame(1.0f / 60);
    EXPECT_EQ(parent->transform().childCount(), 0);
}

}  // namespace
