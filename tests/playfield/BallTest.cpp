/*
 * Checks how a ball works out its launch speed, changes size, hides, freezes and falls out of
 * play. The speed table needs just an engine and a Ball component, while the other cases step a
 * whole game by frames, because much of the ball's work finishes a frame or more after the call
 * that asked for it. Physics is added for the gravity case alone, so elsewhere a velocity set by a
 * case is changed by the ball's own code and not by a simulation.
 */
#include <gtest/gtest.h>

#include "../game/GameFlowFixture.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"

using platform::CollisionDetectionMode;
using platform::Vector3;

namespace {

// The cap is the smaller of maximum and force; expected is the direction scaled until its larger
// horizontal component reaches that cap.
struct SpeedCase {
    Vector3 direction;
    float maximum;
    float force;
    Vector3 expected;
};

TEST(BallSpeed, LargerHorizontalComponentBecomesTheCapAndYIsAlwaysDown) {
    platform::Engine engine;
    Ball* ball = engine.CreateObject("b")->AddComponent<Ball>();
    // In the first row the cap is min(20, 30) = 20 and x leads, so x and z are scaled by 20 / 3
    // and z becomes -6.6667. In the third the cap is 40 and z leads, a scale of 10, and the
    // incoming y of 7 plays no part. The last row has nothing horizontal to scale and must give
    // zeros instead of dividing by zero.
    const SpeedCase cases[] = {
        {{3.0f, 0.0f, -1.0f}, 20.0f, 30.0f, {20.0f, -15.0f, -6.6667f}},
        {{3.0f, 0.0f, -1.0f}, 20.0f, 10.0f, {10.0f, -15.0f, -3.3333f}},
        {{-1.0f, 7.0f, 4.0f}, 50.0f, 40.0f, {-10.0f, -15.0f, 40.0f}},
        {{0.5f, -3.0f, 0.5f}, 8.0f, 100.0f, {8.0f, -15.0f, 8.0f}},
        {{0.0f, 5.0f, 0.0f}, 20.0f, 30.0f, {0.0f, -15.0f, 0.0f}},
    };
    for (const SpeedCase& c : cases) {
        ball->MaximumSpeed = c.maximum;
        const Vector3 v = ball->GetMaximumSpeed(c.direction, c.force);
        EXPECT_NEAR(v.x, c.expected.x, 1e-3f);
        EXPECT_FLOAT_EQ(v.y, c.expected.y);
        EXPECT_NEAR(v.z, c.expected.z, 1e-3f);
    }
}

class BallTest : public GameFlowFixture {
protected:
    void SetUp() override {
        GameFlowFixture::SetUp();
        Build();
        Frames(1);
        StartGame();
        ball = ListedBall(0);
    }
    // Points at the first listed ball once the game has started. It must not be used after a case
    // has the ball destroyed, so those cases go on with counts or Ref handles.
    Ball* ball = nullptr;
};

TEST_F(BallTest, SinkingToTheFallOutHeightRemovesTheBallInThatStep) {
    ball->transform().SetPosition(Vector3(0.0f, -4.99f, 10.0f));
    // A kinematic body does not fall, so the height tested is exactly the one set here.
    ball->Rig->SetKinematic(true);
    Frames(1);
    EXPECT_EQ(BallCount(), 1u);
    // The limit itself counts as fallen out, while -4.99 a frame earlier was still in play.
    ball->transform().SetPosition(Vector3(0.0f, Ball::kFallOutY, 10.0f));
    Frames(1);
    EXPECT_EQ(BallCount(), 0u);
    EXPECT_EQ(State(), STATE::CONTINUE_WAIT);
}

TEST_F(BallTest, SizeChangeApproachesTheTargetAndSnapsToIt) {
    const float origin = ball->OriginSize();
    ball->SetSizeChange(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(ball->transform().localScale().x, origin);
    float last = origin;
    // Half a second is 30 frames of 1/60 s. The two spare frames show that the size holds at the
    // target, which is why a step may also leave it equal.
    for (int i = 0; i < 32; ++i) {
        Frames(1);
        const float now = ball->transform().localScale().x;
        EXPECT_LE(now, last);
        last = now;
    }
    EXPECT_FLOAT_EQ(last, origin * 0.5f);
    EXPECT_EQ(ball->transform().localScale(), Vector3(origin * 0.5f));
}

TEST_F(BallTest, SizeChangeWithNoDurationReachesTheTargetOnTheNextFrame) {
    ball->SetSizeChange(2.0f, 0.0f);
    EXPECT_FLOAT_EQ(ball->transform().localScale().x, ball->OriginSize());
    Frames(1);
    EXPECT_FLOAT_EQ(ball->transform().localScale().x, ball->OriginSize() * 2.0f);
}

TEST_F(BallTest, HidingWithoutDestroyKeepsTheBallAndShowingRestartsIt) {
    auto* particle = ball->gameObject().AddComponent<platform::ParticleSystem>();
    ball->Particle = particle;
    ball->Rig->SetVelocity(Vector3(1.0f, 2.0f, 3.0f));
    ball->SetInvisible(false, false);
    EXPECT_TRUE(ball->IsAlive());
    EXPECT_TRUE(ball->Rig->isKinematic());
    EXPECT_EQ(ball->Rig->velocity(), Vector3(0.0f));
    EXPECT_EQ(ball->Rig->collisionDetectionMode(), CollisionDetectionMode::ContinuousSpeculative);
    EXPECT_FALSE(particle->isEmitting());
    EXPECT_FALSE(ball->OffObject[0]->activeSelf());
    ball->SetInvisible(true, false);
    EXPECT_FALSE(ball->Rig->isKinematic());
    EXPECT_EQ(ball->Rig->collisionDetectionMode(), CollisionDetectionMode::ContinuousDynamic);
    EXPECT_TRUE(particle->isEmitting());
    EXPECT_TRUE(ball->OffObject[0]->activeSelf());
}

TEST_F(BallTest, HidingWithDestroyRemovesTheComponentNowAndTheObjectTwoSecondsLater) {
    platform::Ref<platform::GameObject> object = &ball->gameObject();
    // A Ref turns false once its target is destroyed, so the two handles tell the component's end
    // from the object's. The waits of 1.9 s and 0.2 s fall on either side of the two seconds.
    platform::Ref<Ball> component = ball;
    ball->SetInvisible(false, true);
    EXPECT_FALSE(component);
    EXPECT_TRUE(object);
    Seconds(1.9f);
    EXPECT_TRUE(object);
    Seconds(0.2f);
    EXPECT_FALSE(object);
}

TEST_F(BallTest, FreezeKeepsTheVelocityAndReleaseRestoresItAFrameLater) {
    ball->Rig->SetVelocity(Vector3(4.0f, -1.0f, 12.0f));
    // The call itself saves the velocity and changes the detection mode; the body turns kinematic
    // in the next frame.
    ball->StopBall(true);
    EXPECT_EQ(ball->Rig->collisionDetectionMode(), CollisionDetectionMode::ContinuousSpeculative);
    EXPECT_EQ(ball->SavedVelocity(), Vector3(4.0f, -1.0f, 12.0f));
    EXPECT_FALSE(ball->Rig->isKinematic());
    Frames(1);
    EXPECT_TRUE(ball->Rig->isKinematic());
    // Wiping the body's velocity proves that the value seen after the release comes from the saved
    // one.
    ball->Rig->SetVelocity(Vector3(0.0f));
    ball->StopBall(false);
    EXPECT_EQ(ball->Rig->velocity(), Vector3(4.0f, -1.0f, 12.0f));
    EXPECT_TRUE(ball->Rig->isKinematic());
    Frames(1);
    EXPECT_FALSE(ball->Rig->isKinematic());
    EXPECT_EQ(ball->Rig->collisionDetectionMode(), CollisionDetectionMode::ContinuousDynamic);
}

// A ball inside a warp has its object switched off while the table changes its balls: it takes
// a new size at once, and a freeze that still holds when it is back stops it with the velocity
// it came back with; a freeze lifted while it was away leaves it free.
TEST_F(BallTest, ABallOutOfPlayTakesSizeAndFreezeWhenItIsBack) {
    platform::GameObject& object = ball->gameObject();
    object.SetActive(false);
    ball->SetSizeChange(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(ball->transform().localScale().x, ball->OriginSize() * 0.5f);

    ball->StopBall(true);
    object.SetActive(true);
    // Set after the freeze was asked for: the first frame back must save this velocity, and the
    // second makes the body kinematic.
    ball->Rig->SetVelocity(Vector3(0.0f, -15.0f, 30.0f));
    Frames(1);
    EXPECT_EQ(ball->SavedVelocity(), Vector3(0.0f, -15.0f, 30.0f));
    Frames(1);
    EXPECT_TRUE(ball->Rig->isKinematic());
    ball->StopBall(false);
    Frames(1);
    EXPECT_FALSE(ball->Rig->isKinematic());
    EXPECT_EQ(ball->Rig->velocity(), Vector3(0.0f, -15.0f, 30.0f));

    object.SetActive(false);
    ball->StopBall(true);
    ball->StopBall(false);
    object.SetActive(true);
    // Two frames are as long as the pending freeze above needed to take hold, so a freeze left
    // over by mistake would show here.
    Frames(2);
    EXPECT_FALSE(ball->Rig->isKinematic());
}

class BallPhysicsTest : public GameFlowFixture {
protected:
    void SetUp() override {
        GameFlowFixture::SetUp();
        Build();
        AddPhysics();
        Frames(1);
    }
};

TEST_F(BallPhysicsTest, OwnGravityDoublesThePullOfTheWorld) {
    ballControl->CreateTestBall(Vector3(0.0f, 50.0f, 40.0f), Vector3(0.0f));
    Ball* ball = ListedBall(0);
    ball->Rig->SetUseGravity(true);
    Frames(30);
    const Vector3 g = platform::Physics::gravity();
    const Vector3 v = ball->Rig->velocity();
    // 30 frames of 1/60 s under the world's gravity plus the ball's own.
    EXPECT_NEAR(v.y, 2.0f * g.y * 0.5f, std::abs(g.y) * 0.05f);
    EXPECT_NEAR(v.z, 2.0f * g.z * 0.5f, std::abs(g.z) * 0.05f);
}

}  // namespace
