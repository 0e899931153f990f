/*
 * Feeds score totals to a monster group of two cats, three pumpkins and three routes and checks
 * which monsters come alive. Cats and pumpkins each have a counter that starts at 1, and the next
 * spawn is due when the total reaches that counter times the kind's score step. Reaching it raises
 * the counter even if nothing can spawn. Several tests set one kind's step to 1000000, so that
 * only the other kind reacts. The remaining tests cover how cats get routes, what Init resets, and
 * how game over switches the monsters off.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "MonsterFixture.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"

using platform::Vector3;

namespace {

class GroupMonsterTest : public MonsterFixture {
protected:
    void SetUp() override {
        MonsterFixture::SetUp();
        catA = MakeCat("CatA");
        catB = MakeCat("CatB");
        for (int i = 0; i < 3; ++i)
            pumpkins.push_back(MakePumpkin("Pumpkin" + std::to_string(i)));
        for (int i = 0; i < 3; ++i) {
            // The routes start side by side at x = -10, 0 and 10.
            const float x = -10.0f + 10.0f * static_cast<float>(i);
            routes.push_back(
                MakeRoute("Route" + std::to_string(i), {{x, 0, 40}, {x, 0, 50}, {x + 4, 0, 60}}));
        }
        // The order of the cats matters: catA is the first to spawn, and tests rely on catB still
        // being dormant after a single cat threshold.
        group = MakeGroup({catA, catB}, pumpkins, routes);
    }

    int AliveCats() const { return !catA->IsDie + !catB->IsDie; }
    int AlivePumpkins() const {
        int alive = 0;
        for (const PumpkinMonster* p : pumpkins)
            alive += !p->IsDie;
        return alive;
    }

    CatMonster* catA = nullptr;
    CatMonster* catB = nullptr;
    std::vector<PumpkinMonster*> pumpkins;
    std::vector<platform::GameObject*> routes;
    GroupMonster* group = nullptr;
};

TEST_F(GroupMonsterTest, CreationPreparesEveryMonsterAsDormant) {
    for (Monster* m : std::vector<Monster*>{catA, catB, pumpkins[0], pumpkins[1], pumpkins[2]}) {
        EXPECT_TRUE(m->IsDie);
        EXPECT_EQ(m->Parent(), group);
        EXPECT_NE(m->MyCollider(), nullptr);
        EXPECT_NE(m->Anim(), nullptr);
        EXPECT_FALSE(m->gameObject().activeSelf());
    }
    // Cats are solid to the ball, while pumpkins are triggers that it can pass through.
    EXPECT_FALSE(catA->MyCollider()->isTrigger());
    EXPECT_TRUE(pumpkins[0]->MyCollider()->isTrigger());
    EXPECT_EQ(group->UseRoute(), std::vector<bool>(3, false));
}

// Score totals reported one after another, with the cats alive and the counter after each.
TEST_F(GroupMonsterTest, CatThresholdSeries) {
    group->PumpkinGenScore = 1000000;
    struct Step {
        int total;
        int aliveCats;
        int catCount;
    };
    // With the counter at 1 the first cat is due at 1000, so 999 does nothing. The counter then
    // stands at 2, which leaves 1500 and 1999 without effect until 2000 brings the second cat.
    const Step steps[] = {{999, 0, 1}, {1000, 1, 2}, {1500, 1, 2}, {1999, 1, 2}, {2000, 2, 3}};
    for (const Step& step : steps) {
        group->ScoreMonsterCheck(step.total);
        EXPECT_EQ(AliveCats(), step.aliveCats) << "total " << step.total;
        EXPECT_EQ(group->CatCount(), step.catCount) << "total " << step.total;
    }
}

TEST_F(GroupMonsterTest, ScoreJumpCatchesUpOneThresholdPerCall) {
    group->PumpkinGenScore = 1000000;
    // 5000 is past five cat thresholds, yet one call handles only one of them. The counter goes 2,
    // 3, 4 over the three calls instead of jumping to 6.
    group->ScoreMonsterCheck(5000);
    EXPECT_EQ(AliveCats(), 1);
    EXPECT_FALSE(catA->IsDie);
    EXPECT_EQ(group->CatCount(), 2);
    group->ScoreMonsterCheck(5000);
    EXPECT_EQ(AliveCats(), 2);
    EXPECT_EQ(group->CatCount(), 3);
    // Every cat alive: the threshold is used up without a spawn.
    group->ScoreMonsterCheck(5000);
    EXPECT_EQ(group->CatCount(), 4);
    EXPECT_EQ(AliveCats(), 2);
}

TEST_F(GroupMonsterTest, ScoreAdditionsReachTheGroupThroughTheInterface) {
    manager->Events.Score(Vector3(0.0f), 999, ScoreKind::Bumper);
    EXPECT_EQ(AliveCats(), 0);
    // The single point brings the running total from 999 to exactly 1000, the first cat threshold.
    manager->Events.Score(Vector3(0.0f), 1, ScoreKind::Bumper);
    EXPECT_EQ(AliveCats(), 1);
    manager->MinigameMode = true;
    manager->Events.Score(Vector3(0.0f), 5000, ScoreKind::Bumper);
    EXPECT_EQ(AliveCats(), 1) << "the mini game raises no score event";
}

TEST_F(GroupMonsterTest, PumpkinsComeInWholeWavesInTheirLanes) {
    group->CatGenScore = 1000000;
    group->ScoreMonsterCheck(2000);
    EXPECT_EQ(AlivePumpkins(), 3);
    Frames(2);
    for (size_t j = 0; j < pumpkins.size(); ++j) {
        EXPECT_EQ(pumpkins[j]->offset, static_cast<int>(j));
        const Vector3 p = pumpkins[j]->transform().position();
        // The three lanes lie 7 apart, at x = -10, -3 and 4.
        EXPECT_FLOAT_EQ(p.x, -10.0f + 7.0f * static_cast<float>(j));
        EXPECT_FLOAT_EQ(p.z, 30.0f);
    }
}

// Pumpkin waves are due at multiples of 2000. The one at 4000 finds a pumpkin alive, so it spawns
// nothing but still moves the counter from 2 to 3. That is why 4500 brings no wave, although the
// table is empty by then, and 6000 does.
TEST_F(GroupMonsterTest, PumpkinThresholdIsUsedUpWhileOnePumpkinLives) {
    group->CatGenScore = 1000000;
    group->ScoreMonsterCheck(2000);
    Seconds(1.5f);
    pumpkins[0]->SetoffMonster();
    pumpkins[1]->SetoffMonster();
    group->ScoreMonsterCheck(4000);
    EXPECT_EQ(AlivePumpkins(), 1);
    EXPECT_EQ(group->PumpkinCount(), 3);
    pumpkins[2]->SetoffMonster();
    group->ScoreMonsterCheck(4500);
    EXPECT_EQ(AlivePumpkins(), 0) << "the next wave needs the following multiple";
    group->ScoreMonsterCheck(6000);
    EXPECT_EQ(AlivePumpkins(), 3);
}

TEST_F(GroupMonsterTest, RouteChoicePrefersFreeRoutes) {
    group->PumpkinGenScore = 1000000;
    CatMonster* extra[3] = {MakeCat("C0"), MakeCat("C1"), MakeCat("C2")};
    for (CatMonster* cat : extra) {
        cat->Init();
        // Each call marks the chosen route as used, so the next cat looks for one of those left.
        // The last cat has one free route among three and would miss it in all ten draws with a
        // chance of (2/3)^10, about 1.7 percent, hence the need for a fixed seed.
        group->SetCatRandomRoute(*cat);
    }
    EXPECT_EQ(group->UseRoute(), std::vector<bool>(3, true));
    std::vector<int> ids;
    for (CatMonster* cat : extra)
        ids.push_back(cat->RouteID());
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 2})) << "ten draws find the free routes (seeded)";
}

TEST_F(GroupMonsterTest, WithEveryRouteUsedTheTenthDrawIsTaken) {
    CatMonster* cats[3] = {MakeCat("C0"), MakeCat("C1"), MakeCat("C2")};
    for (CatMonster* cat : cats)
        group->SetCatRandomRoute(*cat);
    ASSERT_EQ(group->UseRoute(), std::vector<bool>(3, true));

    // Find a seed whose tenth draw differs from its ninth and eleventh, so only the tenth
    // explains the result.
    uint64_t seed = 1;
    int tenth = -1;
    for (;; ++seed) {
        platform::Random::InitState(seed);
        int draws[11];
        for (int& d : draws)
            d = platform::Random::Range(0, 3);
        // Index 9 is the tenth draw. Draws 9 to 11 of 0, 2, 1 are accepted, while 2, 2, 1 are
        // rejected because stopping one draw early would give the same route.
        if (draws[9] != draws[8] && draws[9] != draws[10]) {
            tenth = draws[9];
            break;
        }
    }
    // Seeding again replays the same draws for the late cat. Creating that cat must not use up
    // random numbers, or the draws would shift.
    platform::Random::InitState(seed);
    CatMonster* late = MakeCat("Late");
    group->SetCatRandomRoute(*late);
    EXPECT_EQ(late->RouteID(), tenth);
    EXPECT_EQ(late->WayPoints().size(), 3u);
    EXPECT_EQ(group->UseRoute(), std::vector<bool>(3, true));
}

TEST_F(GroupMonsterTest, InitResetsCountersAndRoutesButLeavesMonstersAlone) {
    group->ScoreMonsterCheck(2000);
    // The second call with the same total brings the second cat, whose threshold is 2000, but no
    // second pumpkin wave, which is due at 4000.
    group->ScoreMonsterCheck(2000);
    ASSERT_EQ(group->CatCount(), 3);
    group->Init();
    EXPECT_EQ(group->CatCount(), 1);
    EXPECT_EQ(group->PumpkinCount(), 1);
    EXPECT_EQ(group->UseRoute(), std::vector<bool>(3, false));
    EXPECT_EQ(AliveCats(), 2);
    EXPECT_EQ(AlivePumpkins(), 3);
}

TEST_F(GroupMonsterTest, GameOverSwitchesEveryMonsterOffWithoutScore) {
    // One call at 2000 spawns catA and the pumpkin wave but not catB, so both living and dormant
    // monsters meet the game over.
    group->ScoreMonsterCheck(2000);
    Seconds(1.5f);
    ASSERT_TRUE(Visible(*catA));
    const int score = Score();
    manager->ObjectOff.Raise();
    EXPECT_EQ(AliveCats() + AlivePumpkins(), 0);
    EXPECT_FALSE(Visible(*catA));
    EXPECT_FALSE(Hittable(*pumpkins[1]));
    EXPECT_TRUE(catA->DeathEffect->isPlaying());
    EXPECT_FALSE(catB->gameObject().activeSelf()) << "a cat that never came stays dormant";
    EXPECT_EQ(Score(), score);
}

TEST_F(GroupMonsterTest, StartOfAGameInitialisesTheGroup) {
    // StartGame reaches the group through the manager, so without this link the counter would stay
    // at 2.
    manager->MonsterGroup = group;
    group->ScoreMonsterCheck(1000);
    ASSERT_EQ(group->CatCount(), 2);
    StartGame();
    EXPECT_EQ(group->CatCount(), 1);
}

}  // namespace
