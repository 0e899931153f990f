/*
 * Follows a ball through the plunger lane: caught by the trigger, held while the spring is drawn
 * back, then fired, after which the lane opens again. The whole cycle runs on time alone, so the
 * tests hand over a collider and wait for points in it: drawing at 0.5 seconds, fired at 1.02,
 * open at 1.27.
 */
#include <gtest/gtest.h>

#include "../game/GameFlowFixture.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "playfield/Shooter.h"

using platform::Vector3;

namespace {

// A plunger lane with its spring, and balls that are handed to its trigger directly.
class ShooterTest : public GameFlowFixture {
protected:
    void SetUp() override {
        GameFlowFixture::SetUp();
        Build();
        platform::GameObject* lane = engine->CreateObject("Shooter");
        trigger = lane->AddComponent<platform::BoxCollider>();
        trigger->SetTrigger(true);
        spring = engine->CreateObject("Spring", lane);
        // The spring's rest position. The tests measure its pull from z 2 and expect it back there
        // exactly after the shot.
        spring->transform().SetLocalPosition(Vector3(0.0f, 0.0f, 2.0f));
        springBox = spring->AddComponent<platform::BoxCollider>();
        shooter = lane->AddComponent<Shooter>();
        shooter->SpringObj = spring;
        Frames(1);
    }
    // The new ball is taken to be the last one listed, so no ball may be added or removed between
    // the two calls.
    platform::GameObject* MakeBall() {
        ballControl->CreateTestBall(Vector3(25.0f, 1.0f, 0.0f), Vector3(0.0f));
        return &ListedBall(BallCount() - 1)->gameObject();
    }
    platform::Rigidbody* Body(platform::GameObject* ball) {
        return ball->GetComponent<platform::Rigidbody>();
    }

    Shooter* shooter = nullptr;
    platform::BoxCollider* trigger = nullptr;
    platform::GameObject* spring = nullptr;
    platform::BoxCollider* springBox = nullptr;
};

TEST_F(ShooterTest, CatchesABallPullsTheSpringAndFiresItUpTheTable) {
    platform::GameObject* ball = MakeBall();
    shooter->OnTriggerEnter(*ball->GetComponent<platform::SphereCollider>());
    EXPECT_TRUE(shooter->NowEngaging());
    EXPECT_FALSE(trigger->enabled());
    EXPECT_EQ(Body(ball)->velocity(), Vector3(0.0f, -10.0f, -10.0f));
    // Halfway through the hold the spring is drawn back by about 0.3, and the ball still has the
    // velocity it was caught with.
    Seconds(0.5f);
    EXPECT_NEAR(spring->transform().localPosition().z, 2.0f - 0.3f, 0.03f);
    EXPECT_EQ(Body(ball)->velocity(), Vector3(0.0f, -10.0f, -10.0f));
    Seconds(0.52f);
    EXPECT_EQ(Body(ball)->velocity(), Vector3(0.0f, 0.0f, shooter->Force));
    EXPECT_EQ(spring->transform().localPosition(), Vector3(0.0f, 0.0f, 2.0f));
    // The spring's collider is off just after the shot, with the spring back at rest, and comes on
    // again only when the lane reopens.
    EXPECT_FALSE(springBox->enabled());
    EXPECT_TRUE(shooter->NowEngaging());
    Seconds(0.25f);
    EXPECT_TRUE(springBox->enabled());
    EXPECT_TRUE(trigger->enabled());
    EXPECT_FALSE(shooter->NowEngaging());
}

TEST_F(ShooterTest, IgnoresASecondBallWhileEngagedAndObjectsOffTheBallLayer) {
    platform::GameObject* first = MakeBall();
    platform::GameObject* second = MakeBall();
    platform::GameObject* crate = engine->CreateObject("Crate");
    crate->AddComponent<platform::Rigidbody>();
    // The crate comes first, while the lane is free, so it can be refused only for its layer and
    // not because the lane is engaged.
    shooter->OnTriggerEnter(*crate->AddComponent<platform::BoxCollider>());
    EXPECT_FALSE(shooter->NowEngaging());
    shooter->OnTriggerEnter(*first->GetComponent<platform::SphereCollider>());
    // A velocity the shooter does not give, so that any touch of the second ball would show.
    Body(second)->SetVelocity(Vector3(0.0f, 0.0f, -3.0f));
    shooter->OnTriggerEnter(*second->GetComponent<platform::SphereCollider>());
    Seconds(1.1f);
    EXPECT_EQ(Body(first)->velocity(), Vector3(0.0f, 0.0f, shooter->Force));
    EXPECT_EQ(Body(second)->velocity(), Vector3(0.0f, 0.0f, -3.0f));
}

TEST_F(ShooterTest, ABallRemovedWhileHeldLeavesTheLaneWorking) {
    platform::GameObject* ball = MakeBall();
    shooter->OnTriggerEnter(*ball->GetComponent<platform::SphereCollider>());
    ballControl->RemoveAllBall();
    // Longer than a full cycle. The lane must finish it without its ball, or the trigger would
    // stay off and no later ball could be launched.
    Seconds(1.3f);
    EXPECT_FALSE(shooter->NowEngaging());
    EXPECT_TRUE(trigger->enabled());
}

}  // namespace
