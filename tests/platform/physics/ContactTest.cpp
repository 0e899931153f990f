/*
 * Checks which collision and trigger events reach which components, how often, and with what data.
 * Tests attach ContactRecorder components, run the simulation, then compare the recorded counts
 * and the last collision. A lasting contact must count once, however many steps it spans. Later
 * tests change layers, trigger flags, enabled state or even object lifetime while contacts exist,
 * since the filtering and delivery must follow such changes. Expected heights come from box faces
 * plus the ball's radius of 1.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>
#include "PhysicsFixture.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Layers.h"
#include "platform/physics/Physics.h"

namespace platform::testing {
namespace {

class ContactTest : public PhysicsFixture {};

TEST_F(ContactTest, BallLyingOnBoxReportsOneContactOnEachSide) {
    physics.SetGravity({0.0f, -30.0f, 0.0f});
    GameObject* floor = MakeBox({0, -0.5f, 0}, {20, 1, 20});
    GameObject* ball = MakeBall({0, 1.5f, 0});
    auto* floorLog = floor->AddComponent<ContactRecorder>();
    auto* ballLog = ball->AddComponent<ContactRecorder>();

    // The ball drops half a unit and then lies on the floor for the rest of the three seconds. The
    // counts of 1 show that resting contact is not reported again.
    Seconds(3.0f);

    EXPECT_EQ(ballLog->collisions, 1);
    EXPECT_EQ(floorLog->collisions, 1);
    EXPECT_NEAR(ball->transform().position().y, 1.0f, 0.05f);
    EXPECT_EQ(ballLog->last.collider, floor->GetComponent<Collider>());
    // Each side's record describes the other side. The ball therefore sees the floor's collider
    // and object, and a null rigidbody because the floor has no body.
    EXPECT_EQ(ballLog->last.gameObject, floor);
    EXPECT_EQ(ballLog->last.rigidbody, nullptr);
    EXPECT_EQ(floorLog->last.rigidbody, ball->GetComponent<Rigidbody>());
    // Must be an ASSERT: the checks below index the first contact and would read past an empty
    // list.
    ASSERT_FALSE(ballLog->last.contacts.empty());
    // The ball's normal points away from the floor, the floor's towards it.
    EXPECT_GT(ballLog->last.contacts[0].normal.y, 0.9f);
    EXPECT_LT(floorLog->last.contacts[0].normal.y, -0.9f);
    EXPECT_NEAR(ballLog->last.contacts[0].point.y, 0.0f, 0.1f);
}

// Rolling moves the contact point on every step while the pair of colliders stays the same, so it
// must remain one contact. The floor reaches 200 units each way, so the ball cannot run off its
// edge in three seconds.
TEST_F(ContactTest, BallRollingAlongAFloorStaysOneContact) {
    physics.SetGravity({0.0f, -30.0f, 0.0f});
    GameObject* floor = MakeBox({0, -0.5f, 0}, {400, 1, 400});
    GameObject* ball = MakeBall({0, 1.0f, 0});
    auto* floorLog = floor->AddComponent<ContactRecorder>();
    ball->GetComponent<Rigidbody>()->SetVelocity({30, 0, 20});

    Seconds(3.0f);

    EXPECT_EQ(floorLog->collisions, 1);
    EXPECT_GT(ball->transform().position().x, 50.0f);
}

TEST_F(ContactTest, RelativeVelocityIsTheImpactVelocity) {
    GameObject* wall = MakeBox({0, 0, 5}, {20, 20, 1});
    GameObject* ball = MakeBall({0, 0, 0});
    auto* wallLog = wall->AddComponent<ContactRecorder>();
    auto* ballLog = ball->AddComponent<ContactRecorder>();
    ball->GetComponent<Rigidbody>()->SetVelocity({0, 0, 20});

    Seconds(0.5f);

    ASSERT_EQ(wallLog->collisions, 1);
    // The value is the other side's velocity minus the receiver's own, taken before the impact
    // changes it. The wall stands still, so it records 20 - 0 = 20, and the ball records 0 - 20 =
    // -20.
    EXPECT_NEAR(wallLog->last.relativeVelocity.z, 20.0f, 0.5f);
    EXPECT_NEAR(ballLog->last.relativeVelocity.z, -20.0f, 0.5f);
}

TEST_F(ContactTest, EachBounceIsANewContact) {
    physics.SetGravity({0.0f, -30.0f, 0.0f});
    GameObject* floor = MakeBox({0, -0.5f, 0}, {20, 1, 20});
    floor->GetComponent<Collider>()->SetMaterial({1.0f, 0.0f});
    GameObject* ball = MakeBall({0, 4.0f, 0});
    ball->GetComponent<Collider>()->SetMaterial({1.0f, 0.0f});
    auto* ballLog = ball->AddComponent<ContactRecorder>();

    Seconds(2.0f);

    // A lossless bounce from 3 units up takes about 0.9 s per cycle.
    EXPECT_GE(ballLog->collisions, 2);
    // The fall of 3 units at gravity 30 takes sqrt(2 * 3 / 30), about 0.45 s, so impacts come near
    // 0.45 s and 1.34 s. A third, near 2.24 s, lies just outside the run; the upper bound leaves
    // room for it.
    EXPECT_LE(ballLog->collisions, 3);
    EXPECT_GT(ball->transform().position().y, 1.0f);
}

struct TriggerCase {
    const char* name;
    Vector3 start;
    Vector3 velocity;
    int expected;
};

class TriggerOverlapTest : public ContactTest, public ::testing::WithParamInterface<TriggerCase> {};

// The trigger reaches 1 unit from its centre and the ball's radius is 1, so they overlap sideways
// only when the ball's x is below 2. At 1.9 it cuts in by 0.1; at 2.1 it passes 0.1 clear, which
// catches events raised from loose bounding volumes. Moving balls go from z = -10 to z = 10 in the
// two seconds, so they also leave the trigger again.
TEST_P(TriggerOverlapTest, ReportsOnlyRealOverlapsOnce) {
    const TriggerCase& c = GetParam();
    GameObject* trigger = MakeBox({0, 0, 0}, {2, 2, 2}, true);
    GameObject* ball = MakeBall(c.start);
    auto* triggerLog = trigger->AddComponent<ContactRecorder>();
    auto* ballLog = ball->AddComponent<ContactRecorder>();
    ball->GetComponent<Rigidbody>()->SetVelocity(c.velocity);

    Seconds(2.0f);

    EXPECT_EQ(triggerLog->triggers, c.expected);
    EXPECT_EQ(ballLog->triggers, c.expected);
    EXPECT_EQ(triggerLog->collisions + ballLog->collisions, 0);
    // The list is empty in the case that expects nothing, so its first entry may be read only
    // here.
    if (c.expected > 0) {
        EXPECT_EQ(triggerLog->triggerOthers[0], ball->GetComponent<Collider>());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TriggerOverlapTest,
    ::testing::Values(TriggerCase{"PassesThrough", {0, 0, -10}, {0, 0, 10}, 1},
                      TriggerCase{"PassesBeside", {2.1f, 0, -10}, {0, 0, 10}, 0},
                      TriggerCase{"GrazesTheCorner", {1.9f, 0, -10}, {0, 0, 10}, 1},
                      TriggerCase{"RestsInside", {0, 0, 0}, {0, 0, 0}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Neither object has a Rigidbody. The boxes overlap completely, yet a pair in which nothing can
// move must raise no event.
TEST_F(ContactTest, StaticCollidersInsideStaticTriggersReportNothing) {
    GameObject* trigger = MakeBox({0, 0, 0}, {4, 4, 4}, true);
    GameObject* box = MakeBox({0, 0, 0}, {1, 1, 1});
    auto* triggerLog = trigger->AddComponent<ContactRecorder>();
    auto* boxLog = box->AddComponent<ContactRecorder>();

    Seconds(0.2f);

    EXPECT_EQ(triggerLog->triggers + boxLog->triggers, 0);
}

TEST_F(ContactTest, IgnoredLayerPairsNeitherCollideNorTrigger) {
    constexpr int kOther = 12;
    physics.SetGravity({0.0f, -30.0f, 0.0f});
    GameObject* floor = MakeBox({0, -0.5f, 0}, {20, 1, 20});
    floor->SetLayer(kOther);
    GameObject* trigger = MakeBox({0, -5, 0}, {20, 1, 20}, true);
    trigger->SetLayer(kOther);
    GameObject* ball = MakeBall({0, 1.5f, 0});
    auto* ballLog = ball->AddComponent<ContactRecorder>();
    // The pair is set after the objects exist, and read back with its arguments swapped, so the
    // rule must be symmetric.
    Physics::IgnoreLayerCollision(Layers::kBall, kOther);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(kOther, Layers::kBall));

    Seconds(1.0f);

    // Free fall for one second covers about 15 units, so the ball ends near y = -13.5, having
    // passed through both the solid floor and the trigger.
    EXPECT_LT(ball->transform().position().y, -5.0f);
    EXPECT_EQ(ballLog->collisions + ballLog->triggers, 0);

    // Restoring the pair makes the floor solid again for a new ball.
    Physics::IgnoreLayerCollision(Layers::kBall, kOther, false);
    // The first ball is already far below the floor, so a new one is needed to land on it.
    GameObject* second = MakeBall({0, 1.5f, 0});
    Seconds(1.0f);
    EXPECT_NEAR(second->transform().position().y, 1.0f, 0.05f);
}

TEST_F(ContactTest, ChangingAnObjectsLayerAtRunTimeRefilters) {
    constexpr int kGhost = 12;
    physics.SetGravity({0.0f, -30.0f, 0.0f});
    // This ignores kGhost against layer 0, so the test needs the floor to be on layer 0 and the
    // ball to start on some other layer.
    Physics::IgnoreLayerCollision(kGhost, 0);
    MakeBox({0, -0.5f, 0}, {20, 1, 20});
    GameObject* ball = MakeBall({0, 1.5f, 0});
    Seconds(0.5f);
    EXPECT_NEAR(ball->transform().position().y, 1.0f, 0.05f);

    // The ball is resting on the floor at this point. The change has to drop the existing contact
    // as well as filter new ones, or the ball would stay up.
    ball->SetLayer(kGhost);
    Seconds(0.5f);
    EXPECT_LT(ball->transform().position().y, 0.0f);
}

TEST_F(ContactTest, DisabledCollidersAndInactiveObjectsTakePartInNothing) {
    physics.SetGravity({0.0f, -30.0f, 0.0f});
    GameObject* floor = MakeBox({0, -0.5f, 0}, {20, 1, 20});
    GameObject* hidden = MakeBox({0, -10.5f, 0}, {20, 1, 20});
    GameObject* trigger = MakeBox({0, -5, 0}, {20, 1, 20}, true);
    floor->GetComponent<Collider>()->SetEnabled(false);
    hidden->SetActive(false);
    trigger->GetComponent<Collider>()->SetEnabled(false);
    GameObject* ball = MakeBall({0, 1.5f, 0});
    auto* ballLog = ball->AddComponent<ContactRecorder>();

    Seconds(1.0f);
    // Free fall ends near y = -13.5, below the hidden box whose top is at -10. Passing this bound
    // shows that the inactive object did not stop the ball either.
    EXPECT_LT(ball->transform().position().y, -12.0f);
    EXPECT_EQ(ballLog->collisions + ballLog->triggers, 0);

    // Enabled again, the same colliders work.
    floor->GetComponent<Collider>()->SetEnabled(true);
    ball->transform().SetPosition({0, 1.5f, 0});
    // Moving the transform keeps the velocity, so the speed gained in the fall has to be cleared
    // by hand.
    ball->GetComponent<Rigidbody>()->SetVelocity(Vector3(0.0f));
    Seconds(1.0f);
    EXPECT_NEAR(ball->transform().position().y, 1.0f, 0.05f);
    // The recorder has run since the start, so a count of 1 also confirms that the earlier fall
    // added nothing.
    EXPECT_EQ(ballLog->collisions, 1);
}

TEST_F(ContactTest, TriggerFlagSwitchesAtRunTime) {
    physics.SetGravity({0.0f, -30.0f, 0.0f});
    GameObject* floor = MakeBox({0, -0.5f, 0}, {20, 1, 20}, true);
    GameObject* ball = MakeBall({0, 1.5f, 0});
    auto* ballLog = ball->AddComponent<ContactRecorder>();
    Seconds(0.3f);
    // A solid floor would hold the ball at y = 1. After 0.3 s it has fallen about 1.35 units and
    // its lower part is inside the trigger.
    EXPECT_LT(ball->transform().position().y, 0.5f);
    EXPECT_EQ(ballLog->triggers, 1);

    floor->GetComponent<Collider>()->SetTrigger(false);
    // The ball overlaps the floor when it turns solid. Moving the floor away in the same breath
    // lets the ball land on it from above: the top is then at -19.5, and the ball rests at -18.5.
    floor->transform().SetPosition({0, -20.0f, 0});
    Seconds(1.5f);
    EXPECT_NEAR(ball->transform().position().y, -18.5f, 0.05f);
    EXPECT_EQ(ballLog->collisions, 1);
}

TEST_F(ContactTest, ChildColliderContactsReachTheBodysObjectToo) {
    GameObject* wall = MakeBox({0, 0, 5}, {20, 20, 1});
    GameObject* root = engine.CreateObject("Root");
    root->SetLayer(Layers::kBall);
    auto* body = root->AddComponent<Rigidbody>();
    // The body sits on the root and the collider on its child, so one impact has two receivers on
    // this side: the child that was hit and the root that owns the body.
    GameObject* child = engine.CreateObject("Shell", root);
    child->AddComponent<SphereCollider>()->SetRadius(1.0f);
    auto* rootLog = root->AddComponent<ContactRecorder>();
    auto* childLog = child->AddComponent<ContactRecorder>();
    auto* wallLog = wall->AddComponent<ContactRecorder>();
    body->SetVelocity({0, 0, 10});

    Seconds(1.0f);

    EXPECT_EQ(childLog->collisions, 1);
    EXPECT_EQ(rootLog->collisions, 1);
    EXPECT_EQ(wallLog->collisions, 1);
    EXPECT_EQ(wallLog->last.collider, child->GetComponent<Collider>());
    EXPECT_EQ(wallLog->last.gameObject, child);
    // The wall's record keeps the two apart: collider and gameObject name the child, while
    // rigidbody names the root's body.
    EXPECT_EQ(wallLog->last.rigidbody, body);
    // The wall's near face is at z = 4.5, so a sphere of radius 1 stops near 3.5. Without the
    // contact the root would reach 10.
    EXPECT_LT(root->transform().position().z, 4.0f);
}

// Destroys the other object on contact, as the drain does with a ball.
class Destroyer : public Component {
public:
    void OnCollisionEnter(const Collision& c) override { Destroy(c.gameObject); }
};

TEST_F(ContactTest, HandlersMayDestroyTheOtherSide) {
    GameObject* wall = MakeBox({0, 0, 5}, {20, 20, 1});
    wall->AddComponent<Destroyer>();
    GameObject* ball = MakeBall({0, 0, 0});
    int ballCollisions = 0;
    // The count goes to a local variable because the recorder is destroyed together with the ball
    // and cannot be read afterwards.
    ball->AddComponent<ContactRecorder>()->sink = &ballCollisions;
    ball->GetComponent<Rigidbody>()->SetVelocity({0, 0, 20});
    const Ref<GameObject> ref(ball);

    Seconds(1.0f);

    EXPECT_FALSE(ref);
    // The wall's handler destroys the ball first, and from then on the ball's own handler must not
    // be called for that contact.
    EXPECT_EQ(ballCollisions, 0);
}

// Switches its own collider off when hit, as a monster does while it plays its hit animation.
class SelfDisabler : public Component {
public:
    void OnCollisionEnter(const Collision&) override {
        GetComponent<BoxCollider>()->SetEnabled(false);
    }
};

// A fast ball also holds a predicted contact with what it is about to hit; the collider is gone
// from the world before the next step reads the contacts.
TEST_F(ContactTest, HandlersMaySwitchOffTheColliderAFastBallHits) {
    std::vector<GameObject*> targets;
    // Forty independent pairs, 10 units apart so that neighbours never touch. Speeds from 40 to
    // 430 and slightly shifted distances vary where within a step each impact falls, so that some
    // balls meet their target through a predicted contact.
    for (int i = 0; i < 40; ++i) {
        const float x = 10.0f * static_cast<float>(i);
        const float speed = 40.0f + 10.0f * static_cast<float>(i);
        GameObject* target = MakeBox({x, 0, 5.0f + 0.037f * static_cast<float>(i)}, {4, 4, 1});
        target->AddComponent<SelfDisabler>();
        targets.push_back(target);
        MakeBall({x, 0, 0})->GetComponent<Rigidbody>()->SetVelocity({0, 0, speed});
    }

    Seconds(0.5f);

    // A target is switched off only by its own handler, so this shows that every ball was
    // reported, even the fastest.
    for (GameObject* target : targets)
        EXPECT_FALSE(target->GetComponent<BoxCollider>()->enabled());
}

// Only components that handle contacts receive them: a trigger-only handler on a solid floor
// hears nothing, and the observer hears exactly the deliveries, with the other collider.
TEST_F(ContactTest, ContactsGoOnlyToComponentsThatHandleThemAndTheObserverHearsEach) {
    struct TriggerOnly : Component {
        int triggers = 0;
        void OnTriggerEnter(Collider&) override { ++triggers; }
    };
    physics.SetGravity({0.0f, -30.0f, 0.0f});
    GameObject* floor = MakeBox({0, -0.5f, 0}, {20, 1, 20});
    auto* floorLog = floor->AddComponent<ContactRecorder>();
    auto* floorTriggerOnly = floor->AddComponent<TriggerOnly>();
    // This trigger spans y from -1 to 3, so it holds the ball from the start. It also overlaps the
    // floor.
    GameObject* trigger = MakeBox({0, 1, 0}, {4, 4, 4}, true);
    trigger->AddComponent<ContactRecorder>();
    GameObject* ball = MakeBall({0, 1.5f, 0});
    std::vector<std::pair<std::string, const GameObject*>> heard;
    physics.SetContactObserver([&](const Component& receiver, const Collider& other) {
        // Keeping only deliveries whose other side is the ball leaves those received by the floor
        // and the trigger.
        if (&other.gameObject() == ball)
            heard.emplace_back(receiver.Type().name, &receiver.gameObject());
    });

    Seconds(1.0f);

    EXPECT_EQ(floorLog->collisions, 1);
    EXPECT_EQ(floorTriggerOnly->triggers, 0);
    // The floor's recorder heard one contact, the trigger's one entry; the colliders and the
    // trigger-only handler received nothing.
    const std::string recorder = ComponentRegistry::Of<ContactRecorder>().name;
    std::vector<std::pair<std::string, const GameObject*>> expected{{recorder, floor},
                                                                    {recorder, trigger}};
    // The order of deliveries is not part of the check, so both lists are sorted before they are
    // compared.
    std::sort(heard.begin(), heard.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(heard, expected);
}

}  // namespace
}  // namespace platform::testing
