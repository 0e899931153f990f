/*
 * Checks the point balance, which is kept as dated credits and stored as one JSON entry in
 * PlayerPrefs. ZubekaPointManager adds and removes points, GameMoneyManager loads, expires and
 * lists the credits, and the tests compare both the stored text and the balance. The clock is set
 * before a credit because the credit takes its date from it. A separate counter reports when the
 * credited points reach a limit, whatever happens to the balance.
 */
#include <gtest/gtest.h>

#include <functional>

#include "ServiceWorld.h"
#include "platform/prefs/PlayerPrefs.h"
#include "service/GameMoneyManager.h"
#include "service/ZubekaPointManager.h"

namespace {

using platform::PlayerPrefs;
using testing_support::LocalNoon;
using testing_support::ServiceWorld;

constexpr const char* kKey = "MoneyDatas_ZubekaPoint";

class GameMoneyTest : public ::testing::Test {
public:
    // The last value, 2000, is the overflow limit that the counter tests below rely on.
    GameMoneyTest() : world({"https://127.0.0.1:1/client-api", "", {}, {}, 2000}) {}

    void On(int year, int month, int day) { world.SetNow(LocalNoon(year, month, day)); }
    void Credit(int year, int month, int day, int value) {
        On(year, month, day);
        world.points->AddZubekaPoint(value);
    }

    ServiceWorld world;
};

// One scenario: act runs against a fresh fixture, then the stored text and the balance are
// compared.
struct LedgerCase {
    // Becomes part of the test's name in GoogleTest, so it must be unique and made of letters and
    // digits.
    const char* name;
    std::function<void(GameMoneyTest&)> act;
    const char* stored;  // the stored entry afterwards, nullptr when absent
    int balance;
};

class GameMoneyLedgerTest : public GameMoneyTest,
                            public ::testing::WithParamInterface<LedgerCase> {};

TEST_P(GameMoneyLedgerTest, KeepsDatedCredits) {
    GetParam().act(*this);
    if (GetParam().stored) {
        // The "(absent)" default makes a missing entry visible in the failure message instead of
        // looking like an empty one.
        EXPECT_EQ(PlayerPrefs::GetString(kKey, "(absent)"), GetParam().stored);
    } else {
        EXPECT_FALSE(PlayerPrefs::HasKey(kKey));
    }
    EXPECT_EQ(world.points->GetZubekaPoint(), GetParam().balance);
    // What is stored reads back the same.
    world.money->Load();
    EXPECT_EQ(world.points->GetZubekaPoint(), GetParam().balance);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GameMoneyLedgerTest,
    ::testing::Values(
        LedgerCase{
            "SameDayMerges",
            [](GameMoneyTest& t) {
                t.Credit(2024, 5, 3, 100);
                t.Credit(2024, 5, 3, 20);
            },
            R"({"MoneyArr":[{"Year":2024,"Month":5,"Day":3,"Type":"ZubekaPoint","Value":120}]})",
            120},
        LedgerCase{
            "NextDayAddsARecord",
            [](GameMoneyTest& t) {
                t.Credit(2024, 5, 3, 100);
                t.Credit(2024, 5, 4, 5);
            },
            R"({"MoneyArr":[{"Year":2024,"Month":5,"Day":3,"Type":"ZubekaPoint","Value":100},)"
            R"({"Year":2024,"Month":5,"Day":4,"Type":"ZubekaPoint","Value":5}]})",
            105},
        LedgerCase{
            "DebitUsesTheOldestFirst",
            [](GameMoneyTest& t) {
                t.Credit(2024, 5, 1, 100);
                t.Credit(2024, 5, 2, 80);
                // The debit of 150 uses up the 100 of 1 May and takes 50 of the 80 from 2 May,
                // which leaves one record of 30.
                t.world.points->AddZubekaPoint(-150);
            },
            R"({"MoneyArr":[{"Year":2024,"Month":5,"Day":2,"Type":"ZubekaPoint","Value":30}]})",
            30},
        LedgerCase{"DebitBeyondTheBalanceEmptiesIt",
                   [](GameMoneyTest& t) {
                       t.Credit(2024, 5, 1, 10);
                       // Only 10 points are there, so the balance stops at 0 and does not go
                       // negative. The entry stays in the store with an empty list.
                       t.world.points->AddZubekaPoint(-500);
                       t.world.points->AddZubekaPoint(-5);
                   },
                   R"({"MoneyArr":[]})", 0},
        LedgerCase{
            "EqualDayNumbersAreStillDifferentDays",
            [](GameMoneyTest& t) {
                // At thirty days a month both dates give the same number, 30 + 31 = 60 + 1.
                // Merging by day number would join these two credits, so the full date has to
                // decide.
                EXPECT_EQ(GameMoney::DateToDays({2024, 1, 31}),
                          GameMoney::DateToDays({2024, 2, 1}));
                t.Credit(2024, 1, 31, 1);
                t.Credit(2024, 2, 1, 2);
            },
            R"({"MoneyArr":[{"Year":2024,"Month":1,"Day":31,"Type":"ZubekaPoint","Value":1},)"
            R"({"Year":2024,"Month":2,"Day":1,"Type":"ZubekaPoint","Value":2}]})",
            3},
        LedgerCase{
            "ExpiryAt180DayNumbers",
            [](GameMoneyTest& t) {
                // By the day-number rule 2023-11-08 lies 180 before 2024-05-03 and
                // 2023-11-09 lies 179 before.
                t.Credit(2023, 11, 8, 7);
                t.Credit(2023, 11, 9, 9);
                t.On(2024, 5, 3);
                // Starts at -1 so that a callback that never ran cannot pass for a total of 0.
                int expired = -1;
                // Counting 365 days a year and 30 a month, 8 November is 365 - 180 - 5 = 180 days
                // back and expires, while 9 November gives 179 and stays. The callback gets the
                // expired total, 7.
                t.world.money->ExpireUpdate([&](int total) { expired = total; });
                EXPECT_EQ(expired, 7);
            },
            R"({"MoneyArr":[{"Year":2023,"Month":11,"Day":9,"Type":"ZubekaPoint","Value":9}]})", 9},
        LedgerCase{"ZeroingRemovesTheEntry",
                   [](GameMoneyTest& t) {
                       t.Credit(2024, 5, 3, 40);
                       // Unlike a debit down to 0, which leaves an empty list, zeroing deletes the
                       // key itself.
                       t.world.points->SetZeroZubekaPoint();
                   },
                   nullptr, 0},
        LedgerCase{
            "ACreditAfterZeroingWritesTheEntryAgain",
            [](GameMoneyTest& t) {
                t.Credit(2024, 5, 3, 40);
                t.world.points->SetZeroZubekaPoint();
                t.Credit(2024, 5, 3, 6);
            },
            R"({"MoneyArr":[{"Year":2024,"Month":5,"Day":3,"Type":"ZubekaPoint","Value":6}]})", 6},
        LedgerCase{"ZeroChangesNothing",
                   [](GameMoneyTest& t) { t.world.points->AddZubekaPoint(0); }, nullptr, 0}),
    [](const ::testing::TestParamInfo<LedgerCase>& info) { return info.param.name; });

TEST(ZubekaPointOverflowTest, CounterKeepsTheExcess) {
    struct Step {
        int credit;
        bool overflow;
    };
    // With the limit at 2000, 1500 + 600 = 2100 overflows and leaves 100, then 1900 reaches 2000
    // exactly and leaves 0. One call takes off the limit once: 4500 leaves 2500, the next point
    // makes 2501 and overflows again, leaving 501. A debit does not lower the counter, so 1999,
    // -500 and 1 still reach 2000.
    for (const std::vector<Step>& series :
         {std::vector<Step>{{1500, false}, {600, true}, {1900, true}, {1, false}},
          std::vector<Step>{{4500, true}, {1, true}, {1, false}},
          std::vector<Step>{{1999, false}, {-500, false}, {1, true}}}) {
        ServiceWorld world({"https://127.0.0.1:1/client-api", "", {}, {}, 2000});
        for (const Step& step : series) {
            EXPECT_EQ(world.points->AddZubekaPoint(step.credit), step.overflow) << step.credit;
        }
    }
}

TEST_F(GameMoneyTest, ClearingTheBalanceKeepsTheOverflowCounter) {
    world.points->AddZubekaPoint(1500);
    world.points->SetZeroZubekaPoint();
    // The counter still holds 1500 after the balance was cleared, so 500 more reach the limit of
    // 2000.
    EXPECT_TRUE(world.points->AddZubekaPoint(500));
}

TEST_F(GameMoneyTest, LoadSortsByDateAndTreatsBlankEntriesAsEmpty) {
    // Stored with the newer record first, so the order seen after Load must come from sorting.
    PlayerPrefs::SetString(
        kKey, R"({"MoneyArr":[{"Year":2024,"Month":2,"Day":1,"Type":"ZubekaPoint","Value":2},)"
              R"({"Year":2023,"Month":12,"Day":30,"Type":"ZubekaPoint","Value":1}]})");
    world.money->Load();
    const auto* credits = world.money->Credits("ZubekaPoint");
    ASSERT_EQ(credits->size(), 2u);
    EXPECT_EQ(credits->front().Year, 2023);

    for (const char* blank : {"", " "}) {
        PlayerPrefs::SetString(kKey, blank);
        // The credits of the previous Load must be gone too, not just left unparsed.
        world.money->Load();
        EXPECT_TRUE(world.money->Credits("ZubekaPoint")->empty()) << "'" << blank << "'";
    }
}

TEST_F(GameMoneyTest, AnUnreadableEntryIsKeptAsideNotLost) {
    PlayerPrefs::SetString(kKey, "{\"MoneyArr\":[{\"Year\":");
    world.money->Load();
    EXPECT_EQ(world.points->GetZubekaPoint(), 0);
    // This credit writes the main entry anew, which would destroy the broken text had it not been
    // copied to the "_unreadable" key.
    Credit(2024, 5, 3, 10);
    EXPECT_EQ(PlayerPrefs::GetString(std::string(kKey) + "_unreadable"),
              "{\"MoneyArr\":[{\"Year\":");
    EXPECT_EQ(world.points->GetZubekaPoint(), 10);
}

TEST(GameMoneyOnDemandTest, AManagerMadeOnDemandHoldsNoBalances) {
    platform::Engine engine;
    PlayerPrefs::OpenInMemory();
    // A valid entry is in the store, so the balance of 0 below shows that a manager made on demand
    // does not read it.
    PlayerPrefs::SetString(
        kKey, R"({"MoneyArr":[{"Year":2024,"Month":5,"Day":3,"Type":"ZubekaPoint","Value":9}]})");
    ZubekaPointManager* points = ZubekaPointManager::Instance();
    EXPECT_EQ(points->GetZubekaPoint(), 0);
    // With no balances held, the credit has nowhere to go and is dropped.
    points->AddZubekaPoint(5);
    EXPECT_EQ(points->GetZubekaPoint(), 0);
    EXPECT_EQ(GameMoneyManager::Instance()->gameObject().name, "GameMoneyManager");
    EXPECT_EQ(points->gameObject().name, "ZubekaPointManager");
}

}  // namespace
