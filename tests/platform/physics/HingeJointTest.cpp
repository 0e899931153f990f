#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsFixture.h"
#include "platform/physics/HingeJoint.h"

namespace platform::testing {
namespace {

class HingeJointTest : public PhysicsFixture {
protected:
    // A 6 x 1 x 1 bat, hinged at its left end about y, with the flipper's spring.
    HingeJoint* MakeBat(float target) {
        bat = engine.CreateObject("Bat");
        auto* box = bat->AddComponent<BoxCollider>();
        box->SetSize({6, 1, 1});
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

    EXPECT_NEAR(hinge->angle(), c.expected, 1.0f);
    EXPECT_NEAR(BatAngle(), c.expected, 1.0f);
    EXPECT_NEAR(hinge->velocity(), 0.0f, 5.0f);
    // The pivot stays where it was.
    EXPECT_NEAR(glm::length(bat->transform().position()), 0.0f, 0.01f);
}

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

    hinge->spring.targetPosition = 0.0f;
    Seconds(0.1f);
    EXPECT_NEAR(hinge->angle(), 0.0f, 1.0f);
}

TEST_F(HingeJointTest, AngleIsMeasuredFromThePoseAtCreation) {
    HingeJoint* hinge = MakeBat(10.0f);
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
    frameBody->SetKinematic(true);
    HingeJoint* hinge = MakeBat(20.0f);
    hinge->connectedBody = frameBody;
    Seconds(0.5f);
    EXPECT_NEAR(hinge->angle(), 20.0f, 1.0f);
}

TEST_F(HingeJointTest, NotSimulatedWithoutABody) {
    HingeJoint* hinge = MakeBat(20.0f);
    bat->GetComponent<Rigidbody>()->SetEnabled(false);
    Seconds(0.2f);
    EXPECT_EQ(hinge->angle(), 0.0f);
    EXPECT_NEAR(BatAngle(), 0.0f, 1e-3f);
}

}  // namespace
}  // namespace platform::testing
