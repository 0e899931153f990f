/*
 * Checks what sets the pumpkin apart from other monsters: its lanes, its walk towards lower z in
 * bursts with rests, and the way it throws the ball. The walk is observed from outside by
 * comparing z from one frame to the next, with no access to the pumpkin's timers.
 * SpawnAndWaitForTheWalk brings a test to the first step and WaitForRest to the next rest, so they
 * are called in that order. The throw is tested by setting the ball's velocity and calling the
 * pumpkin's own methods.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "MonsterFixture.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"

using platform::Vector3;

namespace {

class PumpkinMonsterTest : public MonsterFixture {
protected:
    void SetUp() override {
        MonsterFixture::SetUp();
        pumpkin = MakePumpkin("Pumpkin");
        pumpkin->Init();
    }
    float Z() const { return pumpkin->transform().position().z; }
    // Spawns the pumpkin and runs until it starts to walk.
    void SpawnAndWaitForTheWalk() {
        pumpkin->Gen();
        Frames(2);
        ASSERT_FLOAT_EQ(Z(), 30.0f);
        ASSERT_TRUE(RunUntil([&] { return Z() < 30.0f; }, 2.0f));
    }

    // Runs until the pumpkin has stood still for a while (a rest has begun); its z then.
    float WaitForRest() {
        // A walking pumpkin moves on every second frame, so a single still frame does not mean a
        // rest; ten in a row do. These ten frames, about 0.17 s, are already part of the rest when
        // the function returns, and callers that time the rest must count them.
        int still = 0;
        float last = Z();
        while (still < kStillFrames) {
            Frames(1);
            still = Z() == last ? still + 1 : 0;
            last = Z();
        }
        return last;
    }

    static constexpr int kStillFrames = 10;
    PumpkinMonster* pumpkin = nullptr;
};

TEST_F(PumpkinMonsterTest, LanesAreSizeApartFromTheSpawnPoint) {
    // The first lane starts at the spawn point's x of -10 and each further one lies 7 units on:
    // -10, -3, 4.
    const std::vector<float> lanes = {-10.0f, -3.0f, 4.0f};
    for (int offset = 0; offset < 3; ++offset) {
        pumpkin->SetOffset(offset);
        pumpkin->MoveTypeSet(PumpkinMonster::kMoveVerticalOnly);
        const Vector3 p = pumpkin->transform().position();
        EXPECT_FLOAT_EQ(p.x, lanes[static_cast<size_t>(offset)]);
        EXPECT_FLOAT_EQ(p.z, 30.0f);
    }
}

TEST_F(PumpkinMonsterTest, SpawnFacesThePlayer) {
    pumpkin->Gen();
    Frames(2);
    EXPECT_EQ(pumpkin->VerticalDir(), -1);
    const Vector3 forward = pumpkin->transform().forward();
    EXPECT_NEAR(forward.z, -1.0f, 1e-4f);
}

// From z 30 the pumpkin walks bursts of about 2 units with 2-second rests, and stops on the
// first step that reaches z 23 or less.
TEST_F(PumpkinMonsterTest, WalksDownInBurstsAndStopsJustBelowTheLine) {
    SpawnAndWaitForTheWalk();
    std::vector<float> restStops;
    float last = Z();
    int stillFrames = 0;
    // A burst of 2 units takes 20 steps of 0.1 on every second frame, about 0.7 s, and a rest 2 s.
    // Three such rounds and the last short burst need under 10 s, so 20 s also show that the
    // pumpkin does not set off again.
    for (int frame = 0; frame < 60 * 20; ++frame) {
        Frames(1);
        const float z = Z();
        if (z == last) {
            // Testing for exactly 30 records each stop once, however long it lasts. The final
            // stop, which runs to the end of the loop, therefore adds one entry too.
            if (++stillFrames == 30)
                restStops.push_back(z);
        } else {
            EXPECT_NEAR(last - z, 6.0f / 60.0f, 1e-4f) << "one step of MoveSpeed x frame time";
            if (stillFrames < 30) {
                EXPECT_EQ(stillFrames, 1) << "a step on every second frame";
            }
            stillFrames = 0;
        }
        last = z;
    }
    ASSERT_EQ(restStops.size(), 4u);
    const float expected[] = {28.0f, 26.0f, 24.0f};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_LE(restStops[i], expected[i] + 1e-3f);
        EXPECT_GT(restStops[i], expected[i] - 0.15f) << "a burst overshoots by one step at most";
    }
    EXPECT_LE(restStops[3], 23.0f);
    EXPECT_GT(restStops[3], 23.0f - 0.11f) << "the stop comes mid-burst, on the first step";
    EXPECT_EQ(pumpkin->GetState(), Monster::kStateIdle);
}

TEST_F(PumpkinMonsterTest, RestsTwoSecondsBetweenBursts) {
    SpawnAndWaitForTheWalk();
    const float rested = WaitForRest();
    EXPECT_NEAR(rested, 28.0f, 0.15f);
    // With the 0.17 s spent in WaitForRest this reaches about 1.77 s, inside the rest; the next
    // 0.3 s lead to about 2.07 s, just past its end.
    Seconds(1.6f);
    EXPECT_FLOAT_EQ(Z(), rested);
    Seconds(0.3f);
    EXPECT_LT(Z(), rested);
}

// Only the steps wait for the pause to end: a rest runs out in it, and the step after the rest
// is taken before the pause holds the walk again.
TEST_F(PumpkinMonsterTest, PauseHoldsTheStepsButNotTheRest) {
    SpawnAndWaitForTheWalk();
    manager->Pause = true;
    // A step that was already due can still land after the pause is set, so the position is read
    // two frames later.
    Frames(2);
    const float held = Z();
    Seconds(1.0f);
    EXPECT_FLOAT_EQ(Z(), held);
    manager->Pause = false;
    const float rested = WaitForRest();
    manager->Pause = true;
    Seconds(2.1f);
    const float afterRest = Z();
    // One step of 0.1 shows that the rest ran out during the pause and that the walk was held
    // right after it.
    EXPECT_NEAR(rested - afterRest, 0.1f, 1e-4f);
    Seconds(1.0f);
    EXPECT_FLOAT_EQ(Z(), afterRest);
}

TEST_F(PumpkinMonsterTest, ThrowIsSidewaysAtLeastThreeAndPressedDown) {
    const Vector3 incoming[] = {{0, 0, 0}, {5, -2, 12}, {-40, 3, -25}, {0, 0, 7}};
    // The throw is drawn at random, so the limits are checked over 400 draws, 100 for each
    // incoming velocity. These cover a resting ball, one faster sideways than the limit of 30, and
    // one moving straight along z.
    for (int draw = 0; draw < 400; ++draw) {
        const Vector3 in = incoming[draw % 4];
        SetBallVelocity(in);
        pumpkin->DistortVelocity(*BallBody());
        const Vector3 out = BallVelocity();
        EXPECT_GE(std::abs(out.x), 3.0f);
        EXPECT_LE(std::abs(out.x), 30.0f);
        // The incoming y does not matter: it is replaced by a downward speed, whether the ball was
        // rising or falling.
        EXPECT_FLOAT_EQ(out.y, -pumpkin->BoundForce);
        // The speed along z is kept, except that zero becomes 0.1 one way or the other, so the
        // ball leaves with some movement along the table.
        if (in.z == 0.0f)
            EXPECT_FLOAT_EQ(std::abs(out.z), 0.1f);
        else
            EXPECT_FLOAT_EQ(out.z, in.z);
    }
}

TEST_F(PumpkinMonsterTest, BallInTheTriggerIsThrownAndCountedOncePerLock) {
    pumpkin->Gen();
    Seconds(1.1f);
    SetBallVelocity({0, 0, 20});
    pumpkin->OnTriggerEnter(*ballCollider);
    EXPECT_EQ(pumpkin->CurHp(), 2);
    EXPECT_GE(std::abs(BallVelocity().x), 3.0f);
    // Sideways speed is set back to zero so that a second throw, which gives at least 3, could not
    // go unnoticed. No frame runs between the two contacts, so the second falls within the lock.
    SetBallVelocity({0, 0, 20});
    pumpkin->OnTriggerEnter(*ballCollider);
    EXPECT_EQ(pumpkin->CurHp(), 2);
    EXPECT_FLOAT_EQ(BallVelocity().x, 0.0f) << "not thrown again within 0.1 s";
}

TEST_F(PumpkinMonsterTest, OnlyTheBallLayerCounts) {
    pumpkin->Gen();
    // By now the pumpkin is shown and hittable, so an ignored contact is due to the other object's
    // layer and not to an unfinished spawn.
    Seconds(1.1f);
    platform::GameObject* other = engine->CreateObject("Other");
    auto* collider = other->AddComponent<platform::SphereCollider>();
    pumpkin->OnTriggerEnter(*collider);
    EXPECT_EQ(pumpkin->CurHp(), 3);
    EXPECT_FALSE(pumpkin->NowBound());
}

}  // namespace
