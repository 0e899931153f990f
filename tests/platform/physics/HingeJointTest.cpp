/*
 * Checks that a hinge with a spring turns its body to the target angle, respects its limits, and
 * reacts at once when its settings change. MakeBat builds the hinged object and returns the joint,
 * whose public fields the tests edit before or during the simulation. Results are read both from
 * the joint's own angle and from the object's rotation, so an error in either one shows. The last
 * tests deal with sleep: a resting bat may fall asleep, but a change to its drive must wake it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsFixture.h"
#include "platform/physics/HingeJoint.h"

namespace platform::testing {
namespace {

class HingeJointTest : public PhysicsFixture {
protected:
    // A 6 x 1 x 1 bat, hinged at its left end about y, with the flipper's spring.
    HingeJoint* MakeBat(float target, const Vector3& at = Vector3(0.0f)) {
        // Each call replaces the bat member, so BatAngle reads the bat made last. A test with two
        // bats has to work through the returned hinges instead.
        bat = engine.CreateObject("Bat");
        bat->transform().SetPosition(at);
        auto* box = bat->AddComponent<BoxCollider>();
        box->SetSize({6, 1, 1});
        // Half the length of 6 puts the box's left end at the object's origin, which is the pivot.
        box->SetCenter({3, 0, 0});
        bat->AddComponent<Rigidbody>()->SetUseGravity(false);
        auto* hinge = bat->AddComponent<HingeJoint>();
        hinge->axis = {0, 1, 0};
        hinge->useSpring = true;
        hinge->spring = {100000.0f, 10.0f, target};
        return hinge;
    }
    // The angle the bat's long side makes with +x, turning right-handed about +y.
    float BatAngle() const {
        const Vector3 along = bat->transform().rotation() * kRight;
        // Turning right-handed about +y carries +x towards -z, so z is negated. At 30 degrees the
        // direction is about (0.87, 0, -0.5), and atan2(0.5, 0.87) gives 30.
        return glm::degrees(std::atan2(-along.z, along.x));
    }

    GameObject* bat = nullptr;
};

struct HingeCase {
    const char* name;
    float target;
    bool useLimits;
    float min;
    float max;
    float expected;
};

class HingeSpringTest : public HingeJointTest, public ::testing::WithParamInterface<HingeCase> {};

TEST_P(HingeSpringTest, SpringReachesItsTargetWithinTheLimits) {
    const HingeCase& c = GetParam();
    HingeJoint* hinge = MakeBat(c.target);
    hinge->useLimits = c.useLimits;
    hinge->limits = {c.min, c.max};

    Seconds(0.5f);

    // The bat starts unrotated, so the joint's angle and the one measured from the transform must
    // agree.
    EXPECT_NEAR(hinge->angle(), c.expected, 1.0f);
    EXPECT_NEAR(BatAngle(), c.expected, 1.0f);
    EXPECT_NEAR(hinge->velocity(), 0.0f, 5.0f);
    // The pivot stays where it was.
    EXPECT_NEAR(glm::length(bat->transform().position()), 0.0f, 0.01f);
}

// The free cases pass limits of 0 and 0 and still reach 30 and -25, so limits must have no effect
// while useLimits is off. With them on, a target of 60 stops at the maximum of 40, and -50 stops
// at the minimum of -30.
INSTANTIATE_TEST_SUITE_P(Cases, HingeSpringTest,
                         ::testing::Values(HingeCase{"FreeToTarget", 30, false, 0, 0, 30},
                                           HingeCase{"FreeToNegativeTarget", -25, false, 0, 0, -25},
                                           HingeCase{"InsideTheLimits", 20, true, 0, 45, 20},
                                           HingeCase{"StopsAtTheUpperLimit", 60, true, -10, 40, 40},
                                           HingeCase{"StopsAtTheLowerLimit", -50, true, -30, 30,
                                                     -30}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HingeJointTest, FlipperSpringSwingsBothWaysQuickly) {
    HingeJoint* hinge = MakeBat(45.0f);
    hinge->useLimits = true;
    hinge->limits = {0.0f, 45.0f};
    Seconds(0.1f);
    EXPECT_NEAR(hinge->angle(), 45.0f, 1.0f);

    // The field is changed on a joint that is already running, so the new target has to be picked
    // up without rebuilding anything.
    hinge->spring.targetPosition = 0.0f;
    Seconds(0.1f);
    EXPECT_NEAR(hinge->angle(), 0.0f, 1.0f);
}

TEST_F(HingeJointTest, AngleIsMeasuredFromThePoseAtCreation) {
    HingeJoint* hinge = MakeBat(10.0f);
    // The bat is turned after the component is added but before the first step. The 30-degree pose
    // still counts as zero, so the spring's target of 10 leads to 30 + 10 = 40 in the world.
    bat->transform().SetEulerAngles({0, 30, 0});
    Steps(1);
    EXPECT_NEAR(hinge->angle(), 0.0f, 1.0f);
    Seconds(0.5f);
    EXPECT_NEAR(hinge->angle(), 10.0f, 1.0f);
    EXPECT_NEAR(BatAngle(), 40.0f, 1.0f);
}

TEST_F(HingeJointTest, HingeToAConnectedBodyTurnsRelativeToIt) {
    GameObject* frame = MakeBox({0, 0, 0}, {1, 1, 1});
    auto* frameBody = frame->AddComponent<Rigidbody>();
    // A kinematic frame is not moved by the joint's reaction, so the whole turn shows up in the
    // bat. The two boxes overlap at the pivot, and that must not keep the bat from its target.
    frameBody->SetKinematic(true);
    HingeJoint* hinge = MakeBat(20.0f);
    hinge->connectedBody = frameBody;
    Seconds(0.5f);
    EXPECT_NEAR(hinge->angle(), 20.0f, 1.0f);
}

TEST_F(HingeJointTest, NotSimulatedWithoutABody) {
    HingeJoint* hinge = MakeBat(20.0f);
    // The body is switched off before the first step, so the spring never acts and the angle is
    // exactly 0.
    bat->GetComponent<Rigidbody>()->SetEnabled(false);
    Seconds(0.2f);
    EXPECT_EQ(hinge->angle(), 0.0f);
    EXPECT_NEAR(BatAngle(), 0.0f, 1e-3f);
}

// A bat resting on its spring falls asleep; each kind of change to what drives it must move
// it in the very next step exactly as it moves a bat that was awake.
struct DriveChange {
    const char* name;
    // Runs before the bats come to rest and fixes the state they fall asleep in; the change is
    // then applied to both at the same moment.
    void (*setup)(HingeJoint&);
    void (*change)(HingeJoint&);
    float settles;
};

class SleepingBatTest : public HingeJointTest, public ::testing::WithParamInterface<DriveChange> {};

TEST_P(SleepingBatTest, ADriveChangeMovesItInTheNextStepAsAnAwakeBat) {
    const DriveChange& c = GetParam();
    HingeJoint* sleeping = MakeBat(0.0f);
    // Placed 40 units away so that the two bats, each 6 long, cannot touch.
    HingeJoint* awake = MakeBat(0.0f, {0, 0, 40});
    for (HingeJoint* hinge : {sleeping, awake}) {
        hinge->useLimits = true;
        hinge->limits = {0.0f, 45.0f};
        c.setup(*hinge);
    }
    Seconds(3.0f);
    Rigidbody* sleepingBody = sleeping->GetComponent<Rigidbody>();
    Rigidbody* awakeBody = awake->GetComponent<Rigidbody>();
    ASSERT_TRUE(sleepingBody->IsSleeping());
    ASSERT_TRUE(awakeBody->IsSleeping());
    const float rest = sleeping->angle();
    // Both must rest at the same angle, or the comparison after the change would mean nothing.
    ASSERT_NEAR(awake->angle(), rest, 1e-3f);
    awakeBody->SetAngularVelocity(Vector3(0.0f));  // wakes it where it rests

    c.change(*sleeping);
    c.change(*awake);
    Steps(1);

    EXPECT_FALSE(sleepingBody->IsSleeping());
    // Guards against both bats standing still, which would also make their angles equal.
    EXPECT_GT(std::abs(sleeping->angle() - rest), 0.1f);
    EXPECT_NEAR(sleeping->angle(), awake->angle(), 1e-3f);
    EXPECT_NEAR(sleeping->velocity(), awake->velocity(), 1e-2f);
    Seconds(0.5f);
    EXPECT_NEAR(sleeping->angle(), awake->angle(), 1e-2f);
    EXPECT_NEAR(sleeping->angle(), c.settles, 1.0f);
}

// In LimitRaised the target stays at 0 and only the minimum rises, so the limit itself has to push
// the bat from 0 to 20. In SpringSwitchedOn the target is set in advance but has no effect until
// the spring is turned on.
INSTANTIATE_TEST_SUITE_P(
    Cases, SleepingBatTest,
    ::testing::Values(DriveChange{"Press", [](HingeJoint&) {},
                                  [](HingeJoint& h) { h.spring.targetPosition = 45.0f; }, 45.0f},
                      DriveChange{"Release", [](HingeJoint& h) { h.spring.targetPosition = 45.0f; },
                                  [](HingeJoint& h) { h.spring.targetPosition = 0.0f; }, 0.0f},
                      DriveChange{"LimitRaised", [](HingeJoint&) {},
                                  [](HingeJoint& h) { h.limits.min = 20.0f; }, 20.0f},
                      DriveChange{"SpringSwitchedOn",
                                  [](HingeJoint& h) {
                                      h.useSpring = false;
                                      h.spring.targetPosition = 30.0f;
                                  },
                                  [](HingeJoint& h) { h.useSpring = true; }, 30.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HingeJointTest, ABallLyingOnARestingBatKeepsBothAwake) {
    physics.SetGravity({0.0f, -30.0f, 0.0f});
    HingeJoint* hinge = MakeBat(0.0f);
    hinge->useLimits = true;
    hinge->limits = {0.0f, 45.0f};
    // The bat's top is at y = 0.5, so a ball of radius 1 at y = 1.5 starts in contact with it, at
    // x = 4 along its length. The hinge turns only about y, so the ball's weight does not swing
    // the bat.
    Rigidbody* ball = MakeBall({4.0f, 1.5f, 0.0f})->GetComponent<Rigidbody>();
    Seconds(3.0f);
    EXPECT_FALSE(ball->IsSleeping());
    EXPECT_FALSE(bat->GetComponent<Rigidbody>()->IsSleeping());

    // Without a ball the bat sleeps.
    ball->gameObject().SetActive(false);
    // The wait is as long as before, so the ball's absence is the only difference.
    Seconds(3.0f);
    EXPECT_TRUE(bat->GetComponent<Rigidbody>()->IsSleeping());
}

}  // namespace
}  // namespace platform::testing
