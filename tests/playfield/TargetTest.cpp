/*
 * Tests drop targets alone, in banks and with coins. Elements are built under the inactive root,
 * Create() activates them together and Begin() lifts the pause. Hits are then handed straight to
 * the target, and the score, the ball's velocity and the target's state are read back. A target
 * does not stand up at once: SetStand() makes a request that the animator has to play, so the
 * tests let a few frames pass before they expect it standing.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "TableFixture.h"
#include "game/GameComponents.h"
#include "platform/anim/Animator.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "playfield/Coin.h"
#include "playfield/CoinTargetPoint.h"
#include "playfield/GroupTargetPoint.h"
#include "playfield/TargetPoint.h"

using platform::Vector2;
using platform::Vector3;

namespace {

class TargetTest : public TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        RegisterGameComponents();
        ballObject->AddComponent<platform::Rigidbody>();
        ball = ballObject->AddComponent<Ball>();
        ball->Rig = ballObject->GetComponent<platform::Rigidbody>();
        ball->MaximumSpeed = 60.0f;
        // Targets face down the table: their holder's forward axis is -z.
        holder = engine->CreateObject("Bank", root);
        holder->transform().SetLocalEulerAngles(Vector3(0.0f, 180.0f, 0.0f));
    }

    // The parts every drop target has: animator, front and back colliders, a body to animate.
    template <typename T>
    T* MakeTarget(const std::string& name, float x) {
        // The component is added last and its fields are set while the root is still inactive, so
        // it finds its parts when Create() wakes it.
        platform::GameObject* object = engine->CreateObject(name, holder);
        // Sets the world position. The holder is turned by 180 degrees, so a local x of 2 would
        // end up at -2.
        object->transform().SetPosition(Vector3(x, 0.0f, 70.0f));
        auto* anim = object->AddComponent<platform::Animator>();
        anim->Controller = "Target";
        engine->CreateObject("Body", object)->AddComponent<platform::MeshRenderer>();
        auto* front = engine->CreateObject("Front", object)->AddComponent<platform::BoxCollider>();
        auto* back = engine->CreateObject("Back", object)->AddComponent<platform::BoxCollider>();
        T* target = object->AddComponent<T>();
        target->Anim = anim;
        target->Front = front;
        target->Back = back;
        return target;
    }

    platform::Collision Contact() const {
        platform::Collision c;
        c.collider = ballCollider;
        c.gameObject = ballObject;
        c.rigidbody = ball->Rig.get();
        return c;
    }
    // Front hits arrive at the target itself, back hits through the call a child passes to its
    // parent. Mixing them up would test the wrong side.
    void HitFront(DropTarget* target) { target->OnCollisionEnter(Contact()); }
    void HitBack(DropTarget* target) { target->CollsionEnterChildToParent(Contact()); }

    // Stricter than Down being false: the lock must be gone, both colliders on and the front
    // turned back to its standing angle. A target that is half way up fails.
    static bool Standing(const DropTarget* target) {
        return !target->Down && !target->NowBound() && target->Front->enabled() &&
               target->Back->enabled() && FrontAngleIs(target, DropTarget::kFrontStandingAngle);
    }
    static bool FrontAngleIs(const DropTarget* target, float degrees) {
        const platform::Quaternion expected =
            platform::QuaternionFromEuler(Vector3(degrees, 0.0f, 0.0f));
        const platform::Quaternion actual = target->Front->transform().localRotation();
        // A quaternion and its negative are the same rotation, so the sign of the dot product is
        // dropped. The limit of 0.99999 allows a difference of about half a degree.
        return std::abs(glm::dot(expected, actual)) > 0.99999f;
    }

    Ball* ball = nullptr;
    platform::GameObject* holder = nullptr;
};

TEST_F(TargetTest, AFrontHitScoresKicksDownTheTableAndKnocksTheTargetDown) {
    auto* target = MakeTarget<TargetPoint>("Target", 2.0f);
    target->Score = 300;
    target->BoundForce = 40.0f;
    Create();
    Begin();
    // Brings the target to a known standing state first, so that the changes after the hit are due
    // to the hit.
    target->SetStand();
    Frames(2);
    ASSERT_TRUE(Standing(target));
    HitFront(target);
    EXPECT_EQ(Score(), 300);
    EXPECT_EQ(LastScoreXZ(), Vector2(2.0f, 70.0f));
    // The force of 40 is below the ball's maximum of 60, so z gets all of it. A sideways direction
    // of 0 is replaced by a tenth, giving an x of 4, of which only the size is checked.
    const Vector3 v = ball->Rig->velocity();
    EXPECT_FLOAT_EQ(v.z, -40.0f);
    // The holder is turned 180 degrees: its forward x is not exactly 0 but is taken as 0.
    EXPECT_FLOAT_EQ(std::abs(v.x), 4.0f);
    EXPECT_FLOAT_EQ(v.y, Ball::kLaunchDownSpeed);
    EXPECT_TRUE(target->Down);
    EXPECT_TRUE(target->NowBound());
    EXPECT_FALSE(target->Front->enabled());
    EXPECT_FALSE(target->Back->enabled());
    EXPECT_TRUE(FrontAngleIs(target, DropTarget::kFrontDownAngle));
    EXPECT_EQ(target->Anim->GetInteger("State"), DropTarget::kStateDown);
}

TEST_F(TargetTest, AKnockedDownTargetIgnoresHitsUntilItHasStoodUp) {
    auto* target = MakeTarget<TargetPoint>("Target", 0.0f);
    Create();
    Begin();
    HitFront(target);
    // A target of no bank stays down.
    Seconds(3.0f);
    // Neither side reacts while the target is down: the score stays at the 100 of the first hit
    // and the animator gets no new request.
    HitFront(target);
    HitBack(target);
    EXPECT_EQ(Score(), 100);
    EXPECT_TRUE(target->Down);
    EXPECT_EQ(target->Anim->GetInteger("State"), DropTarget::kStateDown);
    target->SetStand();
    // Standing is reached only once the animator has played the request.
    EXPECT_TRUE(target->Down);
    // Time for the animator to play the request; only then do Down and the lock clear, and the
    // State request goes back to none.
    Seconds(0.1f);
    EXPECT_TRUE(Standing(target));
    EXPECT_EQ(target->Anim->GetInteger("State"), DropTarget::kStateNone);
    HitFront(target);
    EXPECT_EQ(Score(), 200);
}

TEST_F(TargetTest, ABackHitPushesTheBallAwayAndLeavesTheTargetStanding) {
    auto* target = MakeTarget<TargetPoint>("Target", 0.0f);
    target->BoundForce = 30.0f;
    target->BackBoundForce = 0.5f;
    Create();
    Begin();
    // A back hit is a push without score or lock. Its strength is BoundForce times BackBoundForce,
    // 30 * 0.5 = 15, and y stays 0 where a front hit would send the ball down.
    HitBack(target);
    const Vector3 v = ball->Rig->velocity();
    // Away along the backward axis (+z), uncapped, with the zero replacement's sideways tenth.
    EXPECT_FLOAT_EQ(v.z, 15.0f);
    EXPECT_FLOAT_EQ(std::abs(v.x), 1.5f);
    EXPECT_FLOAT_EQ(v.y, 0.0f);
    EXPECT_EQ(Score(), 0);
    EXPECT_FALSE(target->Down);
    EXPECT_FALSE(target->NowBound());
    EXPECT_EQ(target->Anim->GetInteger("State"), DropTarget::kStateBackHit);
    // The request is cleared once the animator has entered the wobble. Left standing, it could
    // start the wobble anew.
    Frames(2);
    EXPECT_TRUE(target->Anim->GetCurrentStateInfo().IsName(DropTarget::kBackHitState));
    EXPECT_EQ(target->Anim->GetInteger("State"), DropTarget::kStateNone);
    // A second back hit while wobbling pushes again without a new request.
    HitBack(target);
    EXPECT_EQ(target->Anim->GetInteger("State"), DropTarget::kStateNone);
}

TEST_F(TargetTest, ABackTurnedAsidePushesTheBallOffToItsSide) {
    auto* target = MakeTarget<TargetPoint>("Target", 0.0f);
    target->BoundForce = 30.0f;
    target->BackBoundForce = 0.5f;
    // Turned 30 degrees within a target that faces down the table: its backward axis is
    // (sin 30, 0, cos 30) in the world.
    target->Back->transform().SetLocalEulerAngles(Vector3(0.0f, 30.0f, 0.0f));
    Create();
    Begin();
    HitBack(target);
    const Vector3 v = ball->Rig->velocity();
    // The push of 15 along (0.5, 0, 0.866) gives x 7.5 and z about 12.99. Neither part is 0, so no
    // sideways tenth is put in here.
    EXPECT_NEAR(v.x, 15.0f * 0.5f, 1e-3f);
    EXPECT_NEAR(v.z, 15.0f * std::sqrt(3.0f) / 2.0f, 1e-3f);
    EXPECT_FALSE(target->Down);
}

// One bank setting and the score it should add when the bank rises; name becomes part of the
// test's name.
struct BankCase {
    const char* name;
    int bonus;
    int expectedBonus;
};

class BankCases : public TargetTest, public ::testing::WithParamInterface<BankCase> {};

TEST_P(BankCases, TheThirdTargetDownRaisesTheBankAfterResetTime) {
    auto* bank = holder->AddComponent<GroupTargetPoint>();
    std::vector<TargetPoint*> targets;
    for (int i = 0; i < 3; ++i)
        targets.push_back(MakeTarget<TargetPoint>("T" + std::to_string(i), -6.0f + 6.0f * i));
    // The bank is given its targets, and on creation it enters itself as their parent, which the
    // loop below checks before hitting them.
    bank->Targets = {targets[0], targets[1], targets[2]};
    bank->ResetTime = 1.0f;
    bank->Score = GetParam().bonus;
    Create();
    Begin();
    for (TargetPoint* target : targets) {
        EXPECT_EQ(target->parent.get(), bank);
        HitFront(target);
    }
    EXPECT_EQ(Score(), 300);
    // The reset time counts from the third hit. At 0.9 seconds nothing has happened; at 1.1 the
    // bonus is paid, at the place of the last target hit, x -6 + 6 * 2 = 6.
    Seconds(0.9f);
    EXPECT_EQ(Score(), 300);
    EXPECT_TRUE(targets[0]->Down);
    Seconds(0.2f);
    EXPECT_EQ(Score(), 300 + GetParam().expectedBonus);
    if (GetParam().expectedBonus > 0) {
        EXPECT_EQ(LastScoreXZ(), Vector2(6.0f, 70.0f));
    }
    // The bonus comes with the request to stand, and the animator needs a little longer to raise
    // the targets.
    Seconds(0.1f);
    for (TargetPoint* target : targets)
        EXPECT_TRUE(Standing(target));
}

INSTANTIATE_TEST_SUITE_P(GroupTargetPoint, BankCases,
                         ::testing::Values(BankCase{"WithBonus", 1000, 1000},
                                           BankCase{"WithoutBonus", 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TargetTest, ABankWaitsForThePauseToEnd) {
    auto* bank = holder->AddComponent<GroupTargetPoint>();
    auto* target = MakeTarget<TargetPoint>("T", 0.0f);
    bank->Targets = {target};
    Create();
    Begin();
    // Paused before the hit, so the whole reset time passes during the pause. The hit itself still
    // scores.
    manager->Pause = true;
    HitFront(target);
    Seconds(2.0f);
    EXPECT_TRUE(target->Down);
    EXPECT_EQ(Score(), 100);
    manager->Pause = false;
    // The wait is already over, so the bank rises at once instead of starting its time again: 100
    // for the hit and the default bonus of 1000.
    Seconds(0.2f);
    EXPECT_EQ(Score(), 1100);
    EXPECT_TRUE(Standing(target));
}

class CoinTargetTest : public TargetTest {
protected:
    // Adds a coin target with five hidden coins in a row at x -8, -4, 0, 4 and 8. Create() and
    // Begin() are called here, so the tests start in play and must not build further elements
    // under the root expecting them to be inactive.
    void SetUp() override {
        TargetTest::SetUp();
        target = MakeTarget<CoinTargetPoint>("CoinTarget", 0.0f);
        platform::GameObject* coinRoot = engine->CreateObject("Coins", root);
        for (int i = 0; i < 5; ++i) {
            platform::GameObject* object =
                engine->CreateObject("Coin" + std::to_string(i), coinRoot);
            object->transform().SetPosition(Vector3(-8.0f + 4.0f * i, 1.0f, 40.0f));
            object->AddComponent<platform::MeshRenderer>();
            object->AddComponent<platform::SphereCollider>()->SetTrigger(true);
            auto* coin = object->AddComponent<Coin>();
            coin->Particle = engine->CreateObject("Sparkle", object);
        }
        // The target is given just the root; it fills its coins list from there when it is
        // created, and the coins learn their target.
        target->CoinRoot = coinRoot;
        Create();
        Begin();
    }

    // Uses at(), so a list that was not filled fails with an exception instead of reading past its
    // end.
    Coin* CoinAt(int i) const { return target->coins.at(static_cast<size_t>(i)).get(); }
    void Collect(int i) { CoinAt(i)->OnTriggerEnter(*ballCollider); }
    int VisibleCoins() const {
        int n = 0;
        for (const auto& coin : target->coins)
            n += coin->Visible() ? 1 : 0;
        return n;
    }

    CoinTargetPoint* target = nullptr;
};

TEST_F(CoinTargetTest, CoinsComeOutOneByOneAndTheLastOneRaisesTheTarget) {
    ASSERT_EQ(target->coinCount, 5);
    EXPECT_EQ(CoinAt(3)->coinTarget.get(), target);
    EXPECT_EQ(VisibleCoins(), 0);
    // A hidden coin ignores balls.
    Collect(0);
    EXPECT_EQ(Score(), 0);
    HitFront(target);
    EXPECT_EQ(VisibleCoins(), 1);
    // The first coin shows with the hit and the others follow in steps. The range of 2 to 4 proves
    // that they come one after another without fixing the exact frame.
    Seconds(0.25f);
    EXPECT_GE(VisibleCoins(), 2);
    EXPECT_LE(VisibleCoins(), 4);
    Seconds(0.3f);
    EXPECT_EQ(VisibleCoins(), 5);
    for (int i = 0; i < 4; ++i) {
        Collect(i);
        Collect(i);  // hidden at once: counted once
    }
    EXPECT_EQ(Score(), 100 + 4 * Coin::kScore);
    // Coin 3 was the last collected, at x -8 + 4 * 3 = 4.
    EXPECT_EQ(LastScoreXZ(), Vector2(4.0f, 40.0f));
    EXPECT_EQ(target->coinChecker, 4);
    EXPECT_TRUE(CoinAt(0)->Particle->activeSelf());
    // Four of five coins are not enough, however long the wait. The fifth resets the count to 0 at
    // once and raises the target.
    Seconds(0.5f);
    EXPECT_TRUE(target->Down);
    Collect(4);
    EXPECT_EQ(target->coinChecker, 0);
    Seconds(0.1f);
    EXPECT_TRUE(Standing(target));
}

TEST_F(CoinTargetTest, GameOverRaisesTheTargetHidesCoinsAndKeepsTheCount) {
    HitFront(target);
    Seconds(0.6f);
    Collect(0);
    Collect(1);
    // Hides the coins and raises the target but leaves coinChecker at 2, so the next round
    // continues that count: 2 + 3 = 5.
    manager->ObjectOff.Raise();
    EXPECT_EQ(VisibleCoins(), 0);
    Seconds(0.1f);
    EXPECT_TRUE(Standing(target));
    EXPECT_EQ(target->coinChecker, 2);
    // Next time three coins are enough.
    HitFront(target);
    Seconds(0.6f);
    for (int i = 0; i < 3; ++i)
        Collect(i);
    Seconds(0.1f);
    EXPECT_TRUE(Standing(target));
    // Reaching the count does not hide the coins left over: five came out and three were taken.
    // Only ObjectOff hid them all.
    EXPECT_EQ(VisibleCoins(), 2);
}

TEST_F(CoinTargetTest, CoinsSpinUnlessTheGameIsPaused) {
    platform::Transform& t = CoinAt(0)->transform();
    const platform::Quaternion start = t.localRotation();
    manager->Pause = true;
    Frames(10);
    EXPECT_EQ(t.localRotation(), start);
    manager->Pause = false;
    Seconds(0.5f);
    // The turn since the start, as one angle whatever the axis. 60 degrees in half a second is 120
    // per second, and staying below 180 keeps the angle unambiguous.
    const float turned = glm::degrees(glm::angle(glm::inverse(start) * t.localRotation()));
    EXPECT_NEAR(turned, 60.0f, 3.0f);
}

TEST_F(TargetTest, GameOverRaisesEveryBankWithoutBonus) {
    auto* bank = holder->AddComponent<GroupTargetPoint>();
    auto* first = MakeTarget<TargetPoint>("A", 0.0f);
    auto* second = MakeTarget<TargetPoint>("B", 6.0f);
    bank->Targets = {first, second};
    Create();
    Begin();
    HitFront(first);
    HitFront(second);
    // Raised while the bank is still waiting to pay out. After 2 seconds the score is still the
    // 200 of the two hits, so the pending bonus of 1000 is dropped for good.
    manager->ObjectOff.Raise();
    Seconds(2.0f);
    EXPECT_EQ(Score(), 200);
    EXPECT_TRUE(Standing(first));
    EXPECT_TRUE(Standing(second));
}

}  // namespace
