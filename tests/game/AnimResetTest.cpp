/*
 * Plays an animator frame by frame and checks what happens as its states start: the "State"
 * request goes back to 0, and a drop target that was down stands up again. In these tests a
 * request of 1 means the back hit, 2 the knock-down and 3 the stand-up. The last two tests differ
 * in where the drop target sits, on the animator's own object or on a child.
 */
#include <gtest/gtest.h>

#include "game/GameComponents.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "playfield/CoinTargetPoint.h"
#include "playfield/TargetPoint.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A drop target's animator on the shipped target controller, whose idle, back-hit and stand-up
// states carry AnimReset and whose knocked-down state does not.
class AnimResetTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGameComponents();
        target = engine.CreateObject("Target");
        body = engine.CreateObject("Body", target);
        animator = target->AddComponent<platform::Animator>();
        animator->Controller = "Target";
        // These frames let the animator get going before a test sends its first request.
        Frames(2);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            engine.Frame(kFrame);
    }
    std::string StateName() { return animator->GetCurrentStateInfo().name; }

    // Knocks the target down, asks it to stand up and plays until it has.
    void KnockDownAndStandUp(DropTarget& dropTarget) {
        dropTarget.Anim = animator;
        dropTarget.BoundingNow();
        Frames(30);
        // A fatal assertion inside a helper leaves only the helper, so the calling test goes on to
        // its own checks.
        ASSERT_TRUE(dropTarget.Down);
        dropTarget.SetStand();
        Frames(1);
    }

    platform::Engine engine;
    platform::GameObject* target = nullptr;
    platform::GameObject* body = nullptr;
    platform::Animator* animator = nullptr;
};

TEST_F(AnimResetTest, BackHitRequestIsClearedOnceTheWobbleStarts) {
    animator->SetInteger("State", 1);
    Frames(1);
    EXPECT_EQ(StateName(), "Target_01_back");
    // A request still at 1 could start the wobble again as soon as it ended, and the later return
    // to Idle would not last.
    EXPECT_EQ(animator->GetInteger("State"), 0);
    Frames(40);
    EXPECT_EQ(StateName(), "Idle");
}

TEST_F(AnimResetTest, KnockedDownStaysDownUntilTheStandUpRequest) {
    animator->SetInteger("State", 2);
    Frames(30);
    EXPECT_EQ(StateName(), "Down");
    // The request survives here because the knocked-down state does not clear it.
    EXPECT_EQ(animator->GetInteger("State"), 2);

    animator->SetInteger("State", 3);
    Frames(1);
    EXPECT_EQ(StateName(), "StandUp");
    EXPECT_EQ(animator->GetInteger("State"), 0);
    Frames(30);
    EXPECT_EQ(StateName(), "Idle");
}

TEST_F(AnimResetTest, PlayedStandUpStandsTheDropTargetOnTheObject) {
    auto* dropTarget = target->AddComponent<TargetPoint>();
    KnockDownAndStandUp(*dropTarget);
    EXPECT_EQ(StateName(), "StandUp");
    EXPECT_FALSE(dropTarget->Down);
}

TEST_F(AnimResetTest, PlayedStandUpStandsACoinTargetAmongTheChildren) {
    // The animator sits on the parent, so the reset has to look below its own object to find this
    // target.
    auto* coinTarget = body->AddComponent<CoinTargetPoint>();
    KnockDownAndStandUp(*coinTarget);
    EXPECT_EQ(StateName(), "StandUp");
    EXPECT_FALSE(coinTarget->Down);
}

}  // namespace
