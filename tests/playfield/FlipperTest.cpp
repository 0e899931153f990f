/*
 * Checks that a flipper drives its hinge by moving the spring's target between a pressed and a
 * rest angle, and that the bat stays on its pivot. Settings are read straight from the joint; the
 * swing itself needs physics, which that one case adds.
 */
#include <gtest/gtest.h>

#include "../game/GameFlowFixture.h"
#include "platform/core/GameObject.h"
#include "platform/physics/HingeJoint.h"

using platform::Vector3;

namespace {

class FlipperTest : public GameFlowFixture {
protected:
    void SetUp() override {
        GameFlowFixture::SetUp();
        Build();
    }
    platform::HingeJoint& Hinge(Flipper* f) { return *f->GetComponent<platform::HingeJoint>(); }
};

TEST_F(FlipperTest, CreationSwitchesTheHingesSpringAndLimitsOn) {
    EXPECT_TRUE(Hinge(leftFlipper).useSpring);
    EXPECT_TRUE(Hinge(leftFlipper).useLimits);
    EXPECT_FALSE(leftFlipper->Activated());
}

TEST_F(FlipperTest, PressAndReleaseUseTheSameStrongSpring) {
    rightFlipper->InputAct(true);
    // Pressing twice must not build up strength: the spring is set to HitStrength * 1000, not
    // multiplied again.
    rightFlipper->InputAct(true);
    // A copy, so the release below cannot change it before the comparison.
    const platform::JointSpring pressed = Hinge(rightFlipper).spring;
    EXPECT_FLOAT_EQ(pressed.spring, rightFlipper->HitStrength * 1000.0f);
    EXPECT_FLOAT_EQ(pressed.damper, Flipper::kDamper);
    EXPECT_FLOAT_EQ(pressed.targetPosition, rightFlipper->PressedPosition);
    rightFlipper->InputAct(false);
    const platform::JointSpring released = Hinge(rightFlipper).spring;
    EXPECT_FLOAT_EQ(released.spring, pressed.spring);
    EXPECT_FLOAT_EQ(released.damper, pressed.damper);
    EXPECT_FLOAT_EQ(released.targetPosition, rightFlipper->RestPosition);
}

TEST_F(FlipperTest, HingeSwingsToThePressedAngleAndBack) {
    AddPhysics();
    Frames(1);
    rightFlipper->InputAct(true);
    Seconds(0.3f);
    EXPECT_NEAR(Hinge(rightFlipper).angle(), rightFlipper->PressedPosition, 3.0f);
    rightFlipper->InputAct(false);
    Seconds(0.3f);
    EXPECT_NEAR(Hinge(rightFlipper).angle(), rightFlipper->RestPosition, 3.0f);
    // The bat only turns; its pivot stays where it was created.
    EXPECT_EQ(rightFlipper->transform().position(), Vector3(9.0f, 0.0f, 2.0f));
}

TEST_F(FlipperTest, ABatPushedOffItsPivotIsPutBackAfterTheFrame) {
    Frames(1);
    // No physics has been added here, so it is not the joint that brings the bat back to (-9, 0,
    // 2).
    leftFlipper->transform().SetPosition(Vector3(-8.0f, 0.5f, 3.0f));
    Frames(1);
    EXPECT_EQ(leftFlipper->transform().position(), Vector3(-9.0f, 0.0f, 2.0f));
}

}  // namespace
