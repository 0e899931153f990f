/*
 * Exercises how balls are launched, split, resized and removed, and the trigger that takes them
 * out of play. Both fixtures build the board, run a frame and start the game, so a test begins in
 * play with one listed ball. The control tests mostly read velocities and positions straight after
 * a call, while the drain tests add physics and run frames so that objects really travel into the
 * trigger.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "../game/GameFlowFixture.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "playfield/BallDestroyTrigger.h"

using platform::Vector3;

namespace {

class BallControlTest : public GameFlowFixture {
protected:
    // The order matters: the base sets up first, Build makes the objects, and they get one frame
    // before the game starts on them.
    void SetUp() override {
        GameFlowFixture::SetUp();
        Build();
        Frames(1);
        StartGame();
    }
};

TEST_F(BallControlTest, StartBallLaunchesToEitherSideAtTheBoardsForce) {
    board->StartShootForce = 52.0f;
    bool sawLeft = false;
    bool sawRight = false;
    // Side and speed vary from launch to launch. With even odds, 40 launches all going the same
    // way would have a chance of 2 in 2^40, so both sides should turn up.
    for (int i = 0; i < 40; ++i) {
        ballControl->ShootStartBall();
        const Vector3 v = ListedBall(0)->Rig->velocity();
        EXPECT_EQ(ListedBall(0)->transform().position(), BallControl::kStartBallPosition);
        // The sideways speed is 3 to 5 in either direction, so a launch is never straight.
        EXPECT_TRUE((v.x >= -5.0f && v.x <= -3.0f) || (v.x >= 3.0f && v.x <= 5.0f)) << v.x;
        EXPECT_FLOAT_EQ(v.y, BallControl::kStartBallDownSpeed);
        EXPECT_FLOAT_EQ(v.z, 52.0f);
        sawLeft = sawLeft || v.x < 0.0f;
        sawRight = sawRight || v.x > 0.0f;
    }
    EXPECT_TRUE(sawLeft && sawRight);
}

TEST_F(BallControlTest, ExtraBallsSplitOffTheLiveBallOnAlternateSides) {
    Ball* live = ListedBall(0);
    live->transform().SetPosition(Vector3(2.0f, 1.0f, 30.0f));
    live->transform().SetLocalScale(Vector3(1.5f));
    live->Rig->SetVelocity(Vector3(6.0f, 0.0f, 20.0f));
    ballControl->CreateExBall();
    ballControl->CreateExBall();
    ASSERT_EQ(BallCount(), 3u);
    // The new balls appear 1.5 to either side of x = 2, first at 0.5 and then at 3.5, with y and z
    // taken from the live ball.
    EXPECT_EQ(ListedBall(1)->transform().position(), Vector3(0.5f, 1.0f, 30.0f));
    EXPECT_EQ(ListedBall(2)->transform().position(), Vector3(3.5f, 1.0f, 30.0f));
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_TRUE(ListedBall(i)->gameObject().activeSelf());
        // Both get the live ball's x speed reversed and its z speed unchanged, with -10 on y: (6,
        // 0, 20) becomes (-6, -10, 20).
        EXPECT_EQ(ListedBall(i)->Rig->velocity(), Vector3(-6.0f, -10.0f, 20.0f));
    }
    // Numbers only grow and are never reused.
    EXPECT_EQ(ListedBall(1)->Number(), ListedBall(0)->Number() + 1);
    EXPECT_EQ(ListedBall(2)->Number(), ListedBall(0)->Number() + 2);
}

TEST_F(BallControlTest, ExtraBallWithoutALiveBallLaunchesTheFirstListedBall) {
    // The hidden ball stays in the list but no longer counts as live, so there is nothing to split
    // from.
    ballControl->ShowBall(false);
    ListedBall(0)->transform().SetPosition(Vector3(10.0f, 1.0f, 50.0f));
    ballControl->CreateExBall();
    ASSERT_EQ(BallCount(), 2u);
    // The listed ball is moved back to the start and launched, and the extra ball is still added
    // beside it.
    EXPECT_EQ(ListedBall(0)->transform().position(), BallControl::kStartBallPosition);
    EXPECT_FLOAT_EQ(ListedBall(0)->Rig->velocity().z, board->StartShootForce);
    EXPECT_TRUE(ListedBall(1)->gameObject().activeSelf());
}

TEST_F(BallControlTest, RemovingAnUnknownNumberRemovesNothing) {
    // Balls are removed by number and not by list index. A number that matches none must neither
    // shorten the list nor end the game.
    ballControl->RemoveBall(ListedBall(0)->Number() + 100);
    EXPECT_EQ(BallCount(), 1u);
    EXPECT_EQ(State(), STATE::PLAY);
}

TEST_F(BallControlTest, RemoveAllDestroysEveryBallAtOnce) {
    ballControl->CreateExBall();
    // A Ref turns false once its object is destroyed, so it can still be asked when a plain
    // pointer could not.
    platform::Ref<platform::GameObject> first = &ListedBall(0)->gameObject();
    platform::Ref<platform::GameObject> second = &ListedBall(1)->gameObject();
    ballControl->RemoveAllBall();
    // No frame has run since the call, so the objects must be gone immediately and not at the end
    // of a frame.
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
    EXPECT_EQ(BallCount(), 0u);
}

TEST_F(BallControlTest, SizeDownShrinksEveryListedBallToSmallPercent) {
    ballControl->SmallPercent = 0.5f;
    ballControl->SizeChangeTime = 0.25f;
    ballControl->CreateExBall();
    ballControl->SetBallSizeDown();
    // Longer than the 0.25 second size change, so the balls have reached their final scale.
    Seconds(0.4f);
    for (const auto& ball : ballControl->CurrentBallList()) {
        // The target is a share of each ball's original size, not of its scale at the time of the
        // call.
        EXPECT_FLOAT_EQ(ball->transform().localScale().x, ball->OriginSize() * 0.5f);
    }
}

TEST_F(BallControlTest, TestBallIsShownPlacedAndListed) {
    ballControl->CreateTestBall(Vector3(4.0f, 1.0f, 60.0f), Vector3(1.0f, 0.0f, 9.0f));
    ASSERT_EQ(BallCount(), 2u);
    Ball* ball = ListedBall(1);
    EXPECT_TRUE(ball->gameObject().activeSelf());
    EXPECT_EQ(ball->transform().position(), Vector3(4.0f, 1.0f, 60.0f));
    EXPECT_EQ(ball->Rig->velocity(), Vector3(1.0f, 0.0f, 9.0f));
    // Continuous detection keeps a fast ball from skipping through a thin collider between two
    // physics steps.
    EXPECT_EQ(ball->Rig->collisionDetectionMode(),
              platform::CollisionDetectionMode::ContinuousDynamic);
}

TEST_F(BallControlTest, MiniBoardBallIsNeitherInitialisedNorListed) {
    // The ball hangs under the ball root but is missing from the list, so the returned pointer is
    // the way to reach it.
    Ball* ball = ballControl->CreateMiniBoardBall();
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(BallCount(), 1u);
    EXPECT_EQ(ball->gameObject().transform().parent(), &ballRoot->transform());
}

// Adds a drain below the board with physics running. The trigger and physics are in place before
// the first frame and the start of the game.
class DrainTest : public GameFlowFixture {
protected:
    void SetUp() override {
        GameFlowFixture::SetUp();
        Build();
        platform::GameObject* drain = engine->CreateObject("Drain", &board->gameObject());
        drain->transform().SetPosition(Vector3(0.0f, 0.0f, -10.0f));
        auto* box = drain->AddComponent<platform::BoxCollider>();
        // Centred at z -10 and 4 deep, the box spans z -12 to -8.
        box->SetSize(Vector3(20.0f, 4.0f, 4.0f));
        // A trigger reports what enters it without stopping it.
        box->SetTrigger(true);
        board->BallDstTrigger = drain->AddComponent<BallDestroyTrigger>();
        AddPhysics();
        Frames(1);
        StartGame();
    }
};

TEST_F(DrainTest, BallEnteringTheDrainIsHiddenAtOnceAndDestroyedTwoSecondsLater) {
    Ball* ball = ListedBall(0);
    platform::Ref<platform::GameObject> object = &ball->gameObject();
    ball->transform().SetPosition(Vector3(0.0f, 0.0f, -4.0f));
    // At 60 units a second the ball needs about 0.07 seconds from z -4 to the near face at z -8.
    ball->Rig->SetVelocity(Vector3(0.0f, 0.0f, -60.0f));
    Frames(10);
    EXPECT_EQ(BallCount(), 0u);
    // It was the only ball, so losing it also ends play.
    EXPECT_EQ(State(), STATE::CONTINUE_WAIT);
    ASSERT_TRUE(object);
    // The object outlives its Ball component for a while; the body is kinematic, so physics no
    // longer pushes it around.
    EXPECT_EQ(object->GetComponent<Ball>(), nullptr);
    EXPECT_TRUE(object->GetComponent<platform::Rigidbody>()->isKinematic());
    // Just past the two-second delay, so the object must be gone by now.
    Seconds(2.1f);
    EXPECT_FALSE(object);
}

TEST_F(DrainTest, ObjectsOffTheBallLayerPassThrough) {
    platform::GameObject* crate = engine->CreateObject("Crate");
    crate->transform().SetPosition(Vector3(0.0f, 0.0f, -4.0f));
    // Same start and speed as the ball in the test above, so it reaches the drain as well; only
    // its layer keeps it from counting.
    crate->AddComponent<platform::Rigidbody>()->SetVelocity(Vector3(0.0f, 0.0f, -60.0f));
    crate->AddComponent<platform::BoxCollider>();
    // Holds the real ball still, so that it cannot roll into the drain and change the count
    // itself.
    ListedBall(0)->Rig->SetKinematic(true);
    Frames(10);
    EXPECT_EQ(BallCount(), 1u);
    EXPECT_EQ(State(), STATE::PLAY);
}

}  // namespace
