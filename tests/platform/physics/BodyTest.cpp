/*
 * Checks how a Rigidbody moves its object: velocity, forces, gravity, drag, kinematic mode,
 * teleports and switching off and on. Each test builds a small scene through the fixture, advances
 * simulated time with Seconds or Steps, and compares transforms and velocities with values worked
 * out by hand. Those values rest on 240 physics steps per second and on balls of radius 1 at unit
 * scale. Parameterized suites cover the cases that differ only in a flag, a mode or a mass.
 */
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "platform/physics/Physics.h"

namespace platform::testing {
namespace {

class BodyTest : public PhysicsFixture {};

TEST_F(BodyTest, VelocityMovesTheTransform) {
    GameObject* ball = MakeBall({0, 0, 0});
    ball->GetComponent<Rigidbody>()->SetVelocity({0, 0, 12});
    Seconds(0.5f);
    EXPECT_NEAR(ball->transform().position().z, 6.0f, 0.01f);
    EXPECT_NEAR(ball->GetComponent<Rigidbody>()->velocity().z, 12.0f, 1e-3f);
}

// One way of entering kinematic mode. The expected speed is what the body must report while frozen
// and also move with once released.
struct KinematicCase {
    const char* name;
    bool keepVelocity;
    float expectedSpeed;
};

class KinematicSwitchTest : public BodyTest, public ::testing::WithParamInterface<KinematicCase> {};

TEST_P(KinematicSwitchTest, KeepsOrZeroesVelocityAsAsked) {
    GameObject* ball = MakeBall({0, 0, 0});
    auto* body = ball->GetComponent<Rigidbody>();
    body->SetVelocity({0, 0, 10});
    Seconds(0.1f);

    body->SetKinematic(true, GetParam().keepVelocity);
    // The position is taken right after the switch, so the exact comparison below shows that not
    // even one more step of motion is applied, although a kept velocity still reads 10.
    const Vector3 frozenAt = ball->transform().position();
    Seconds(0.5f);
    EXPECT_EQ(ball->transform().position(), frozenAt);
    EXPECT_NEAR(body->velocity().z, GetParam().expectedSpeed, 1e-3f);

    body->SetKinematic(false);
    Seconds(0.5f);
    // With the velocity kept, the ball travels 0.5 s * 10 = 5 units past the frozen position; with
    // it zeroed, it stays there.
    EXPECT_NEAR(ball->transform().position().z, frozenAt.z + 0.5f * GetParam().expectedSpeed,
                0.05f);
}

INSTANTIATE_TEST_SUITE_P(Modes, KinematicSwitchTest,
                         ::testing::Values(KinematicCase{"Keep", true, 10.0f},
                                           KinematicCase{"Zero", false, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BodyTest, VelocitySetWhileKinematicIsUsedOnRelease) {
    GameObject* ball = MakeBall({0, 0, 0});
    auto* body = ball->GetComponent<Rigidbody>();
    body->SetKinematic(true);
    // A velocity set now must be stored without moving the body. It takes effect on release,
    // giving 5 units in the one second that follows.
    body->SetVelocity({5, 0, 0});
    Seconds(0.2f);
    EXPECT_EQ(ball->transform().position().x, 0.0f);
    body->SetKinematic(false);
    Seconds(1.0f);
    EXPECT_NEAR(ball->transform().position().x, 5.0f, 0.05f);
}

struct ForceCase {
    const char* name;
    ForceMode mode;
    float mass;
    float expectedSpeedAfterOneSecond;  // for a push of 6 in +x each step
};

class ForceModeTest : public BodyTest, public ::testing::WithParamInterface<ForceCase> {};

// Pushes every physics step, as the ball's own extra gravity does.
class Pusher : public Component {
public:
    ForceMode mode = ForceMode::Force;
    void FixedUpdate() override { GetComponent<Rigidbody>()->AddForce({6, 0, 0}, mode); }
};

TEST_P(ForceModeTest, ForcesScaleWithMassAndStepAsTheirModeSays) {
    GameObject* ball = MakeBall({0, 0, 0});
    ball->GetComponent<Rigidbody>()->SetMass(GetParam().mass);
    // The mode is set before the first step, so every push in the measured second uses it.
    ball->AddComponent<Pusher>()->mode = GetParam().mode;
    Seconds(1.0f);
    EXPECT_NEAR(ball->GetComponent<Rigidbody>()->velocity().x,
                GetParam().expectedSpeedAfterOneSecond,
                0.02f * GetParam().expectedSpeedAfterOneSecond);
}

// Acceleration ignores mass: 6 for one second gives 6. Force divides by mass: 6 / 3 = 2. The last
// two modes apply the full push on each of 240 steps: Impulse gives 6 / 2 * 240 = 720, and
// VelocityChange, which ignores mass, gives 6 * 240 = 1440.
INSTANTIATE_TEST_SUITE_P(
    Modes, ForceModeTest,
    ::testing::Values(ForceCase{"AccelerationMass1", ForceMode::Acceleration, 1.0f, 6.0f},
                      ForceCase{"AccelerationMass10", ForceMode::Acceleration, 10.0f, 6.0f},
                      ForceCase{"ForceMass1", ForceMode::Force, 1.0f, 6.0f},
                      ForceCase{"ForceMass3", ForceMode::Force, 3.0f, 2.0f},
                      ForceCase{"ImpulseMass2", ForceMode::Impulse, 2.0f, 720.0f},
                      ForceCase{"VelocityChangeMass5", ForceMode::VelocityChange, 5.0f, 1440.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BodyTest, GravityFlagAndProjectGravity) {
    physics.SetGravity({0, -10, -5});
    // The value set on the system must read back through the static Physics interface.
    EXPECT_EQ(Physics::gravity(), Vector3(0, -10, -5));
    GameObject* falling = MakeBall({0, 0, 0});
    GameObject* floating = MakeBall({10, 0, 0});
    floating->GetComponent<Rigidbody>()->SetUseGravity(false);
    Seconds(1.0f);
    EXPECT_NEAR(falling->GetComponent<Rigidbody>()->velocity().y, -10.0f, 0.05f);
    EXPECT_NEAR(falling->GetComponent<Rigidbody>()->velocity().z, -5.0f, 0.05f);
    // The comparison is exact: with gravity switched off, nothing at all may be added to the
    // velocity.
    EXPECT_EQ(floating->GetComponent<Rigidbody>()->velocity(), Vector3(0.0f));
}

TEST_F(BodyTest, DragSlowsTheBody) {
    GameObject* ball = MakeBall({0, 0, 0});
    auto* body = ball->GetComponent<Rigidbody>();
    body->SetDrag(1.0f);
    body->SetVelocity({10, 0, 0});
    Seconds(1.0f);
    // 1 / (1 + dt)^(1/dt) per second: close to 1/e.
    EXPECT_NEAR(body->velocity().x, 10.0f / std::exp(1.0f), 0.05f);
}

TEST_F(BodyTest, ColliderScaleFollowsTheTransform) {
    physics.SetGravity({0, -30, 0});
    // The top of the box lies at y = -0.5 + 0.5 = 0, so a resting ball's centre is as high as its
    // radius: 1 at first, and 2 once the scale is doubled. The ball already rests on the floor
    // when it grows, so the solver has to push it up.
    MakeBox({0, -0.5f, 0}, {20, 1, 20});
    GameObject* ball = MakeBall({0, 1.5f, 0});
    Seconds(0.5f);
    EXPECT_NEAR(ball->transform().position().y, 1.0f, 0.05f);
    ball->transform().SetLocalScale(Vector3(2.0f));
    Seconds(1.0f);
    EXPECT_NEAR(ball->transform().position().y, 2.0f, 0.05f);
}

TEST_F(BodyTest, WritingTheTransformTeleportsAndKeepsVelocity) {
    GameObject* ball = MakeBall({0, 0, 0});
    auto* body = ball->GetComponent<Rigidbody>();
    body->SetVelocity({0, 0, 10});
    Seconds(0.1f);
    // The write replaces the whole position, so z starts again from 0. The 24 steps are 0.1 s, and
    // 10 units per second then gives z = 1.
    ball->transform().SetPosition({50, 0, 0});
    Steps(24);
    EXPECT_NEAR(ball->transform().position().x, 50.0f, 1e-3f);
    EXPECT_NEAR(ball->transform().position().z, 1.0f, 0.01f);
    EXPECT_NEAR(body->velocity().z, 10.0f, 1e-3f);
}

// Moves its object 0.05 units along +z each physics step.
class Mover : public Component {
public:
    void FixedUpdate() override { transform().Translate({0, 0, 0.05f}); }
};

TEST_F(BodyTest, KinematicBodiesFollowTheirTransformAndPush) {
    // The front face starts at z = -2.5 and the ball's near side at -1. At 0.05 units a step the
    // paddle closes the gap in 30 steps, and after 240 steps it has moved 12 units to z = 9.
    GameObject* paddle = MakeBox({0, 0, -3}, {10, 4, 1});
    auto* paddleBody = paddle->AddComponent<Rigidbody>();
    paddleBody->SetKinematic(true);
    paddle->AddComponent<Mover>();
    GameObject* ball = MakeBall({0, 0, 0});

    Seconds(1.0f);

    EXPECT_NEAR(paddle->transform().position().z, 9.0f, 1e-3f);
    // The ball was hit at 12 units per second and ran ahead of the paddle.
    EXPECT_GT(ball->transform().position().z, paddle->transform().position().z + 1.0f);
    // No velocity is ever set on the paddle, so the ball's speed can only come from the paddle's
    // motion through its transform.
    EXPECT_GT(ball->GetComponent<Rigidbody>()->velocity().z, 5.0f);
}

TEST_F(BodyTest, DisabledBodyLeavesItsCollidersStatic) {
    physics.SetGravity({0, -30, 0});
    GameObject* ball = MakeBall({0, 0, 0});
    auto* body = ball->GetComponent<Rigidbody>();
    // Only the body is switched off. Its collider stays in the world, so the ball hangs in place
    // despite gravity and still holds up what lands on it.
    body->SetEnabled(false);
    Seconds(0.5f);
    EXPECT_EQ(ball->transform().position(), Vector3(0.0f));

    // A body falling on the now static ball rests on it.
    GameObject* other = MakeBall({0, 3, 0});
    Seconds(1.0f);
    // Two touching balls of radius 1 have centres 2 apart, so the upper one rests at y = 2.
    EXPECT_NEAR(other->transform().position().y, 2.0f, 0.05f);

    body->SetEnabled(true);
    Seconds(0.5f);
    // Free fall for half a second at 30 covers about 3.75 units, well past this bound.
    EXPECT_LT(ball->transform().position().y, -1.0f);
}

TEST_F(BodyTest, ReactivatedObjectKeepsItsVelocity) {
    GameObject* ball = MakeBall({0, 0, 0});
    auto* body = ball->GetComponent<Rigidbody>();
    body->SetVelocity({0, 0, 10});
    Seconds(0.1f);
    // Only the 0.1 s before and the 0.1 s after count: 0.2 s * 10 = 2 units. The inactive half
    // second must add no motion, and reactivation must not reset the velocity.
    ball->SetActive(false);
    Seconds(0.5f);
    ball->SetActive(true);
    Seconds(0.1f);
    EXPECT_NEAR(ball->transform().position().z, 2.0f, 0.02f);
}

TEST_F(BodyTest, ComponentsCreatedBeforeTheSystemAreAdopted) {
    // A separate engine is used because its objects must exist before any physics system is
    // installed in it.
    Engine other;
    GameObject* ball = other.CreateObject("Ball");
    ball->AddComponent<SphereCollider>();
    auto* body = ball->AddComponent<Rigidbody>();
    // No system is there yet to simulate this, so the component has to hold the velocity until
    // Install adopts it.
    body->SetVelocity({1, 0, 0});
    PhysicsSystem late(Settings());
    late.Install(other);
    // 240 frames of one step each make one second, hence 1 unit at speed 1.
    for (int i = 0; i < 240; ++i)
        other.Frame(kStep);
    EXPECT_NEAR(ball->transform().position().x, 1.0f, 0.01f);
}

}  // namespace
}  // namespace platform::testing
