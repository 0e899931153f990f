#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>

#include "MonsterFixture.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"

using platform::Vector3;

namespace {

class CatMonsterTest : public MonsterFixture {
protected:
    void SetUp() override {
        MonsterFixture::SetUp();
        cat = MakeCat("Cat");
        cat->Init();
        // The cat's pivot stands on the table; the first step sets its y to 0 anyway.
        cat->transform().SetPosition({-20.0f, 0.0f, 10.0f});
        route = MakeRoute("Route", {{0, 0, 40}, {0, 0, 50}, {10, 0, 50}});
    }
    Vector3 Position() const { return cat->transform().position(); }
    Vector3 Forward() const { return cat->transform().forward(); }
    // Spawns the cat on `route` and runs until it has appeared and started walking.
    void SpawnAndWalk() {
        cat->MakeWay(route, 0);
        cat->Gen();
        ASSERT_TRUE(RunUntil([&] { return cat->GetState() == Monster::kStateMove; }, 2.0f));
    }
    // A ball contact without a rigid body: nothing is redirected and no random draw is used.
    void Touch() const {
        platform::Collision c = Contact();
        c.rigidbody = nullptr;
        cat->OnCollisionEnter(c);
    }

    CatMonster* cat = nullptr;
    platform::GameObject* route = nullptr;
};

TEST_F(CatMonsterTest, InitMakesTheColliderSolid) {
    EXPECT_FALSE(cat->MyCollider()->isTrigger());
}

TEST_F(CatMonsterTest, MakeWayBuildsTheRouteOnceAtTableHeight) {
    platform::GameObject* raised = MakeRoute("Raised", {{5, 3, 20}, {6, 4, 30}, {7, 5, 40}});
    cat->MakeWay(raised, 4);
    ASSERT_EQ(cat->WayPoints().size(), 3u);
    EXPECT_EQ(cat->WayPoints()[1], Vector3(6, 0, 30));
    EXPECT_EQ(cat->RouteID(), 4);
    cat->MakeWay(route, 1);
    EXPECT_EQ(cat->RouteID(), 4);
    EXPECT_EQ(cat->WayPoints()[0], Vector3(5, 0, 20));
}

// Waypoint 0 → 1 (up the table) → 2 (to the right): a rest of 1 s before each arrival, a turn
// towards each waypoint, and at the end the cat faces the world origin and stands.
TEST_F(CatMonsterTest, WalksAThreeWaypointRouteWithRestsAndTurns) {
    cat->MakeWay(route, 0);
    cat->Gen();
    Frames(2);
    EXPECT_EQ(cat->WayIdx(), 1);
    EXPECT_FLOAT_EQ(Position().x, 0.0f);
    EXPECT_FLOAT_EQ(Position().z, 40.0f);
    ASSERT_TRUE(RunUntil([&] { return cat->GetState() == Monster::kStateMove; }, 2.0f));
    EXPECT_NEAR(Forward().z, 1.0f, 1e-4f) << "faces waypoint 1";

    // About MoveSpeed / 2 units per second: 6 units in 2 seconds.
    const float z0 = Position().z;
    Seconds(2.0f);
    EXPECT_NEAR(Position().z - z0, 6.0f, 0.15f);

    // The last step, then the frame that finds the next one too long, then the rest.
    double lastStep = engine->clock().time;
    Vector3 last = Position();
    ASSERT_TRUE(RunUntil(
        [&] {
            if (Position() != last)
                lastStep = engine->clock().time;
            last = Position();
            return cat->WayIdx() == 2;
        },
        6.0f));
    EXPECT_LT(last.z, 50.0f) << "the step that would reach the waypoint is not taken";
    EXPECT_GT(last.z, 49.85f);
    EXPECT_NEAR(engine->clock().time - lastStep, 1.0 + 2.0 / 60.0, 1.5 / 60.0) << "rest of 1 s";
    EXPECT_GT(Forward().x, 0.99f) << "turned to waypoint 2";
    EXPECT_EQ(cat->GetState(), Monster::kStateMove);

    ASSERT_TRUE(RunUntil([&] { return cat->WayIdx() == 3; }, 6.0f));
    const Vector3 end = Position();
    EXPECT_NEAR(end.x, 10.0f, 0.15f);
    EXPECT_LT(end.x, 10.0f);
    EXPECT_EQ(cat->GetState(), Monster::kStateIdle);
    const Vector3 toOrigin = glm::normalize(-Vector3(end.x, 0.0f, end.z));
    EXPECT_GT(glm::dot(Forward(), toOrigin), 0.9999f);
    Seconds(3.0f);
    EXPECT_EQ(Position(), end);
    EXPECT_FLOAT_EQ(end.y, 0.0f);
}

TEST_F(CatMonsterTest, PauseHoldsTheWalk) {
    SpawnAndWalk();
    manager->Pause = true;
    Frames(2);
    const Vector3 held = Position();
    Seconds(2.0f);
    EXPECT_EQ(Position(), held);
    manager->Pause = false;
    Frames(4);
    EXPECT_GT(Position().z, held.z);
}

TEST_F(CatMonsterTest, NonFatalHitInterruptsTheWalkForTheRest) {
    SpawnAndWalk();
    Seconds(0.5f);
    Touch();
    EXPECT_EQ(cat->CurHp(), 2);
    EXPECT_EQ(cat->GetState(), Monster::kStateHit);
    EXPECT_FALSE(Hittable(*cat));
    Frames(2);
    const Vector3 held = Position();
    Seconds(0.15f);
    EXPECT_FALSE(Hittable(*cat));
    Seconds(0.1f);
    EXPECT_TRUE(Hittable(*cat)) << "collider back after 0.2 s";
    Seconds(0.6f);
    EXPECT_EQ(Position(), held) << "resting";
    Seconds(0.3f);
    EXPECT_GT(Position().z, held.z) << "walking on after the rest";
}

TEST_F(CatMonsterTest, BoundPressesTheBallOntoTheTableKeepingItsHeading) {
    struct Case {
        Vector3 in;
    };
    const Case cases[] = {{{30, 0, 40}}, {{-5, 8, -20}}, {{0, 0, 25}}};
    for (const Case& c : cases) {
        SetBallVelocity(c.in);
        cat->Bound(*BallBody());
        const Vector3 out = BallVelocity();
        EXPECT_NEAR(glm::length(out), cat->BoundForce, 1e-3f);
        EXPECT_LT(glm::length(Vector3(out.x, 0, out.z)), 0.21f * cat->BoundForce);
        const Vector3 inFlat = glm::normalize(Vector3(c.in.x, 0, c.in.z));
        const Vector3 outFlat = glm::normalize(Vector3(out.x, 0, out.z));
        EXPECT_GT(glm::dot(inFlat, outFlat), 0.99f);
    }
}

TEST_F(CatMonsterTest, ContactRedirectsTheBall) {
    SpawnAndWalk();
    SetBallVelocity({10, 0, 10});
    cat->OnCollisionEnter(Contact());
    EXPECT_EQ(cat->CurHp(), 2);
    EXPECT_LT(BallVelocity().y, -40.0f);
}

// A cat keeps the route of its first MakeWay; the group marks each newly drawn route, and the
// cat frees the index of its own route just before the hit that kills it.
TEST_F(CatMonsterTest, KeepsItsFirstRouteAndFreesItBeforeTheFatalHit) {
    platform::GameObject* other = MakeRoute("Other", {{20, 0, 30}, {20, 0, 40}, {15, 0, 45}});
    cat->MaxHp = 1;
    GroupMonster* group = MakeGroup({cat}, {}, {route, other});
    group->PumpkinGenScore = 1000000;
    // A seed whose first two route draws differ: the second spawn draws the other route.
    uint64_t seed = 1;
    for (;; ++seed) {
        platform::Random::InitState(seed);
        const int first = platform::Random::Range(0, 2);
        if (platform::Random::Range(0, 2) != first)
            break;
    }
    platform::Random::InitState(seed);
    group->ScoreMonsterCheck(1000);
    const int kept = cat->RouteID();
    const Vector3 start = cat->WayPoints().front();
    EXPECT_TRUE(group->UseRoute()[static_cast<size_t>(kept)]);
    Seconds(1.2f);
    Touch();
    ASSERT_TRUE(cat->IsDie);
    EXPECT_EQ(group->UseRoute(), std::vector<bool>(2, false));

    group->ScoreMonsterCheck(2000);
    ASSERT_FALSE(cat->IsDie);
    const size_t drawn = 1 - static_cast<size_t>(kept);
    EXPECT_TRUE(group->UseRoute()[drawn]);
    EXPECT_FALSE(group->UseRoute()[static_cast<size_t>(kept)]);
    EXPECT_EQ(cat->RouteID(), kept);
    Frames(2);
    EXPECT_FLOAT_EQ(Position().x, start.x) << "walks its first route again";
    EXPECT_FLOAT_EQ(Position().z, start.z);
    Seconds(1.2f);
    Touch();
    ASSERT_TRUE(cat->IsDie);
    EXPECT_TRUE(group->UseRoute()[drawn]) << "the drawn route stays marked";
    EXPECT_FALSE(group->UseRoute()[static_cast<size_t>(kept)]);
}

TEST_F(CatMonsterTest, KilledAndRespawnedInOneScoreStaysHittable) {
    cat->MaxHp = 1;
    cat->Score = 1000;
    GroupMonster* group = MakeGroup({cat}, {}, {route});
    group->PumpkinGenScore = 1000000;
    manager->Events.Score(Vector3(0.0f), 1000, ScoreKind::Bumper);
    Seconds(1.2f);
    // The death's own score passes the next threshold and respawns the same cat at once.
    Touch();
    EXPECT_FALSE(cat->IsDie);
    EXPECT_EQ(group->CatCount(), 3);
    Seconds(1.2f);
    EXPECT_TRUE(Visible(*cat));
    cat->Score = 1;
    Touch();
    EXPECT_TRUE(cat->IsDie) << "the bounce lock of the earlier hit ran out";
}

TEST_F(CatMonsterTest, SingleWaypointRouteLeavesTheCatStanding) {
    cat->MakeWay(MakeRoute("Spot", {{3, 0, 33}}), 0);
    cat->Gen();
    Seconds(1.5f);
    EXPECT_EQ(cat->WayIdx(), 1);
    EXPECT_FLOAT_EQ(Position().x, 3.0f);
    Touch();
    ASSERT_TRUE(RunUntil([&] { return Hittable(*cat); }, 1.0f));
    Seconds(0.6f);
    EXPECT_EQ(cat->GetState(), Monster::kStateIdle) << "hit over, nothing left to walk";
}

}  // namespace
