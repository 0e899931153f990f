#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsFixture.h"
#include "platform/physics/HingeJoint.h"

namespace platform::testing {
namespace {

// A radius-1 ball fired at `speed` (units per second), `angle` degrees away from straight on.
struct Shot {
    float speed;
    float angle;
};

std::vector<Shot> Shots(std::initializer_list<float> speeds) {
    std::vector<Shot> shots;
    for (float speed : speeds) {
        for (float angle : {0.0f, 30.0f, 60.0f})
            shots.push_back({speed, angle});
    }
    return shots;
}

std::string ShotName(const ::testing::TestParamInfo<Shot>& info) {
    return "Speed" + std::to_string(static_cast<int>(info.param.speed)) + "Angle" +
           std::to_string(static_cast<int>(info.param.angle));
}

Vector3 Direction(float angleDegrees) {
    const float a = glm::radians(angleDegrees);
    return {std::sin(a), 0.0f, std::cos(a)};
}

class TunnellingTest : public PhysicsFixture, public ::testing::WithParamInterface<Shot> {
protected:
    // Starts the ball 4 units in front of `target` and fires it there.
    GameObject* Fire(const Vector3& target) {
        const Vector3 dir = Direction(GetParam().angle);
        GameObject* ball = MakeBall(target - dir * 4.0f);
        ball->GetComponent<Collider>()->SetMaterial({0.5f, 0.2f});
        ball->GetComponent<Rigidbody>()->SetVelocity(dir * GetParam().speed);
        return ball;
    }
};

class WallTunnelling : public TunnellingTest {};

TEST_P(WallTunnelling, BallNeverPassesAOneUnitWall) {
    MakeBox({0, 0, 0.5f}, {400, 20, 1});  // faces at z = 0 and z = 1
    GameObject* ball = Fire({0, 0, 0});
    float deepest = -1e9f;
    for (int i = 0; i < 240; ++i) {
        Steps(1);
        deepest = std::max(deepest, ball->transform().position().z);
    }
    // The centre may sink a little into the near face, never past the middle of the wall.
    EXPECT_LT(deepest, 0.5f);
    EXPECT_LT(ball->transform().position().z, 0.0f);
    EXPECT_LT(ball->GetComponent<Rigidbody>()->velocity().z, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Speeds, WallTunnelling,
                         ::testing::ValuesIn(Shots({10, 50, 100, 150, 200, 250, 300})), ShotName);

class WallBounce : public TunnellingTest {};

// The swept stop of a fast ball keeps the wall's bounce: the ball leaves the wall at the
// speed the two materials' bounciness gives, as a slow ball does.
TEST_P(WallBounce, AFastBallBouncesOffAWallAsASlowOneDoes) {
    GameObject* wall = MakeBox({0, 0, 0.5f}, {400, 20, 1});
    wall->GetComponent<Collider>()->SetMaterial({0.5f, 0.2f});
    GameObject* ball = Fire({0, 0, 0});
    float away = 0.0f;
    for (int i = 0; i < 60; ++i) {
        Steps(1);
        away = std::max(away, -ball->GetComponent<Rigidbody>()->velocity().z);
    }
    const float in = GetParam().speed * std::cos(glm::radians(GetParam().angle));
    EXPECT_GT(away, 0.35f * in);
    EXPECT_LT(away, 0.65f * in);
}

INSTANTIATE_TEST_SUITE_P(Speeds, WallBounce, ::testing::ValuesIn(Shots({50, 100, 150, 200, 300})),
                         ShotName);

class FlipperTunnelling : public TunnellingTest {};

// A 7 x 2 x 1 bat hinged at its left end about y swings towards the ball (a positive turn
// about +y moves its tip towards -z) while the ball is fired at its middle.
TEST_P(FlipperTunnelling, BallNeverPassesASwingingFlipper) {
    GameObject* flipper = engine.CreateObject("Flipper");
    auto* box = flipper->AddComponent<BoxCollider>();
    box->SetSize({7, 2, 1});
    box->SetCenter({3.5f, 0, 0});
    auto* body = flipper->AddComponent<Rigidbody>();
    body->SetMass(1.0f);
    body->SetUseGravity(false);
    auto* hinge = flipper->AddComponent<HingeJoint>();
    hinge->axis = {0, 1, 0};
    hinge->useLimits = true;
    hinge->limits = {-10.0f, 40.0f};
    hinge->useSpring = true;
    hinge->spring = {100000.0f, 10.0f, 40.0f};

    GameObject* ball = Fire({3.5f, 0, -1.5f});
    const Quaternion rest = flipper->transform().rotation();
    auto local = [&] {
        const Transform& t = flipper->transform();
        return glm::inverse(t.rotation()) * (ball->transform().position() - t.position());
    };
    Vector3 before = local();
    for (int i = 0; i < 240; ++i) {
        Steps(1);
        const Vector3 now = local();
        const bool alongBat = now.x > 0.5f && now.x < 6.5f;
        EXPECT_FALSE(alongBat && before.z < 0.0f && now.z > 0.0f)
            << "crossed the bat at step " << i << " local x " << now.x;
        before = now;
    }
    EXPECT_GT(glm::angle(rest * glm::inverse(flipper->transform().rotation())), 0.1f);
}

INSTANTIATE_TEST_SUITE_P(Speeds, FlipperTunnelling,
                         ::testing::ValuesIn(Shots({10, 50, 100, 150, 200, 250, 300})), ShotName);

class TriggerTunnelling : public TunnellingTest {};

TEST_P(TriggerTunnelling, ThinTriggerReportsEveryPass) {
    GameObject* trigger = MakeBox({0, 0, 0}, {400, 20, 0.5f}, true);
    auto* log = trigger->AddComponent<ContactRecorder>();
    GameObject* ball = Fire({0, 0, 0});
    Seconds(1.0f);
    EXPECT_GT(ball->transform().position().z, 1.0f);
    EXPECT_EQ(log->triggers, 1);
}

// Beyond 300 the step is longer than the overlap window, so only the swept test can see it.
INSTANTIATE_TEST_SUITE_P(Speeds, TriggerTunnelling,
                         ::testing::ValuesIn(Shots({10, 50, 100, 200, 300, 600, 1500})), ShotName);

}  // namespace
}  // namespace platform::testing
