#include <gtest/gtest.h>

#include <functional>

#include "PhysicsFixture.h"
#include "platform/core/Layers.h"

namespace platform::testing {
namespace {

// Physics follows only the transforms the engine reports as moved; these pin that nothing is
// missed: moves through a parent, layer changes, and bodies waking from sleep.
class MovedPoseTest : public PhysicsFixture {
protected:
    // A ball flying along +z from z = 0 at 30 units per second.
    Rigidbody* Shoot(ContactRecorder*& recorder) {
        GameObject* ball = MakeBall({0, 0, 0});
        recorder = ball->AddComponent<ContactRecorder>();
        Rigidbody* body = ball->GetComponent<Rigidbody>();
        body->SetVelocity({0, 0, 30});
        return body;
    }
    // A 2-unit crate body at (0, 1, 0), under `parent` if one is given, to rest on a floor.
    Rigidbody* MakeCrate(GameObject* parent = nullptr) {
        GameObject* crate = engine.CreateObject("Crate", parent);
        crate->transform().SetPosition({0, 1, 0});
        crate->AddComponent<BoxCollider>()->SetSize({2, 2, 2});
        return crate->AddComponent<Rigidbody>();
    }
};

TEST_F(MovedPoseTest, MovedParentMovesItsChildrensColliders) {
    GameObject* holder = engine.CreateObject("Holder");
    holder->transform().SetPosition({50, 0, 0});
    GameObject* wall = engine.CreateObject("Wall", engine.CreateObject("Arm", holder));
    wall->AddComponent<BoxCollider>()->SetSize({10, 10, 1});
    GameObject* gate = engine.CreateObject("Gate", holder);
    gate->transform().SetLocalPosition({0, 0, -5});
    gate->AddComponent<BoxCollider>()->SetTrigger(true);
    gate->GetComponent<BoxCollider>()->SetSize({10, 10, 1});
    Steps(2);
    // The grandparent moves: the wall's object and the trigger's object never do themselves.
    holder->transform().SetPosition({0, 0, 10});
    ContactRecorder* recorder = nullptr;
    Shoot(recorder);
    Seconds(0.5f);
    EXPECT_EQ(recorder->triggers, 1);
    EXPECT_EQ(recorder->collisions, 1);
}

// Moves are followed through the hierarchy as it is now: a wall handed to another holder moves
// with that one, and no longer with the first.
TEST_F(MovedPoseTest, ReparentedColliderFollowsItsNewParent) {
    GameObject* first = engine.CreateObject("First");
    GameObject* second = engine.CreateObject("Second");
    second->transform().SetPosition({50, 0, 0});
    GameObject* wall = engine.CreateObject("Wall", engine.CreateObject("Arm", first));
    wall->AddComponent<BoxCollider>()->SetSize({10, 10, 1});
    wall->transform().SetPosition({50, 0, 0});
    ContactRecorder* recorder = nullptr;
    Shoot(recorder);
    Steps(2);
    wall->transform().parent()->SetParent(&second->transform());
    Steps(2);
    first->transform().SetPosition({-50, 0, 0});
    second->transform().SetPosition({0, 0, 10});
    Seconds(0.5f);
    EXPECT_EQ(recorder->collisions, 1);
}

TEST_F(MovedPoseTest, LayerChangeRefiltersWithoutAMove) {
    constexpr int kGhost = 20;
    physics.SetLayersCollide(kGhost, Layers::kBall, false);
    GameObject* wall = MakeBox({0, 0, 5}, {10, 10, 1});
    Steps(2);
    wall->SetLayer(kGhost);
    ContactRecorder* recorder = nullptr;
    Shoot(recorder);
    Seconds(0.5f);
    EXPECT_EQ(recorder->collisions, 0);
}

struct WakeCase {
    const char* name;
    std::function<void(Rigidbody& sleeper, PhysicsFixture& fixture)> wake;
};

class SleepTest : public MovedPoseTest, public ::testing::WithParamInterface<WakeCase> {
public:
    GameObject* MakeBallFor(const Vector3& at) { return MakeBall(at); }
};

TEST_P(SleepTest, RestingBodySleepsAndWakes) {
    physics.SetGravity({0, -30, 0});
    MakeBox({0, -1, 0}, {40, 2, 40});
    Rigidbody* body = MakeCrate(engine.CreateObject("Holder"));
    GameObject* crate = &body->gameObject();
    Seconds(3.0f);
    ASSERT_TRUE(body->IsSleeping());
    const Vector3 rest = crate->transform().position();
    Seconds(0.5f);
    EXPECT_EQ(crate->transform().position(), rest);

    GetParam().wake(*body, *this);
    Seconds(0.1f);
    EXPECT_FALSE(body->IsSleeping());
    const Vector3 moving = crate->transform().position();
    Seconds(0.05f);
    EXPECT_GT(glm::length(crate->transform().position() - moving), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    Wakers, SleepTest,
    ::testing::Values(WakeCase{"TransformWritten",
                               [](Rigidbody& b, PhysicsFixture&) {
                                   b.transform().SetPosition(b.transform().position() +
                                                             Vector3(0, 3, 0));
                               }},
                      WakeCase{"ParentMoved",
                               [](Rigidbody& b, PhysicsFixture&) {
                                   b.transform().parent()->SetPosition({0, 3, 0});
                               }},
                      WakeCase{"VelocitySet",
                               [](Rigidbody& b, PhysicsFixture&) {
                                   b.SetVelocity({5, 0, 0});
                               }},
                      WakeCase{"ForceAdded",
                               [](Rigidbody& b, PhysicsFixture&) {
                                   b.AddForce({2000, 0, 0}, ForceMode::Force);
                               }},
                      WakeCase{"TouchedByAMovingBall",
                               [](Rigidbody& b, PhysicsFixture& f) {
                                   GameObject* ball = static_cast<SleepTest&>(f).MakeBallFor(
                                       b.transform().position() + Vector3(-3, 0, 0));
                                   ball->GetComponent<Rigidbody>()->SetVelocity({60, 0, 0});
                               }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MovedPoseTest, RewritingTheSamePoseLetsABodySleepOn) {
    physics.SetGravity({0, -30, 0});
    MakeBox({0, -1, 0}, {40, 2, 40});
    Rigidbody* body = MakeCrate();
    GameObject* crate = &body->gameObject();
    Seconds(3.0f);
    ASSERT_TRUE(body->IsSleeping());

    for (int i = 0; i < 60; ++i) {
        crate->transform().SetPosition(crate->transform().position());
        crate->transform().SetRotation(crate->transform().rotation());
        Steps(1);
    }
    EXPECT_TRUE(body->IsSleeping());
}

// A kinematic body left alone falls asleep like any other; moved again, it must wake and push
// with the speed of its move, not with a velocity left over from before it slept.
TEST_F(MovedPoseTest, IdleKinematicBodySleepsAndPushesOnceMovedAgain) {
    GameObject* paddle = MakeBox({0, 0, -4}, {10, 4, 1});
    auto* paddleBody = paddle->AddComponent<Rigidbody>();
    paddleBody->SetKinematic(true);
    GameObject* ball = MakeBall({0, 0, 0});
    Seconds(3.0f);
    ASSERT_TRUE(paddleBody->IsSleeping());
    ASSERT_EQ(ball->GetComponent<Rigidbody>()->velocity(), Vector3(0.0f));

    // 12 units per second; the paddle reaches the ball after about 50 steps.
    for (int i = 0; i < 96; ++i) {
        paddle->transform().SetPosition(paddle->transform().position() + Vector3(0, 0, 0.05f));
        Steps(1);
    }
    EXPECT_FALSE(paddleBody->IsSleeping());
    EXPECT_GT(ball->GetComponent<Rigidbody>()->velocity().z, 5.0f);
    EXPECT_GT(ball->transform().position().z, paddle->transform().position().z + 1.0f);
}

// A body resting on a kinematic one never falls asleep, asleep or not the kinematic body: it
// keeps settling as it would on a part that never sleeps.
TEST_F(MovedPoseTest, BodyRestingOnAnIdleKinematicBodyStaysAwake) {
    physics.SetGravity({0, -30, 0});
    GameObject* platform = MakeBox({0, -1, 0}, {40, 2, 40});
    auto* platformBody = platform->AddComponent<Rigidbody>();
    platformBody->SetKinematic(true);
    Rigidbody* body = MakeCrate();
    Seconds(6.0f);
    EXPECT_TRUE(platformBody->IsSleeping());
    EXPECT_FALSE(body->IsSleeping());
}

struct TurnCase {
    const char* name;
    bool sphere;
    Vector3 ballStart;  // the ball flies along +x from here, through where the trigger now is
};

class TurnedTriggerTest : public MovedPoseTest, public ::testing::WithParamInterface<TurnCase> {};

// Triggers turned in place every step (spinning coins, a turned gate) are met where they are now:
// bounds that do not change may be left alone, bounds that do must follow.
TEST_P(TurnedTriggerTest, TriggerTurnedInPlaceIsMetWhereItIsNow) {
    GameObject* trigger = engine.CreateObject("Trigger");
    trigger->transform().SetPosition({0, 0, 0});
    if (GetParam().sphere) {
        trigger->AddComponent<SphereCollider>()->SetRadius(1.5f);
        trigger->GetComponent<SphereCollider>()->SetTrigger(true);
    } else {
        // Long along x; turned a quarter about y it reaches along z instead.
        trigger->AddComponent<BoxCollider>()->SetSize({12, 4, 1});
        trigger->GetComponent<BoxCollider>()->SetTrigger(true);
    }
    Steps(2);
    for (int i = 0; i < 30; ++i) {
        trigger->transform().Rotate({0, 3, 0});
        Steps(1);
    }
    GameObject* ball = MakeBall(GetParam().ballStart, 0.5f);
    auto* recorder = ball->AddComponent<ContactRecorder>();
    ball->GetComponent<Rigidbody>()->SetVelocity({30, 0, 0});
    for (int i = 0; i < 120; ++i) {
        trigger->transform().Rotate({0, GetParam().sphere ? 3.0f : 0.0f, 0});
        Steps(1);
    }
    EXPECT_EQ(recorder->triggers, 1);
}

INSTANTIATE_TEST_SUITE_P(Shapes, TurnedTriggerTest,
                         ::testing::Values(TurnCase{"SpinningSphere", true, {-10, 0, 0}},
                                           TurnCase{"QuarterTurnedBox", false, {-10, 0, 5}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform::testing
