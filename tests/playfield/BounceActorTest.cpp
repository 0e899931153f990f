/*
 * Checks the elements that push the ball: bumpers, slingshots, boosters, rail pads and the mouth
 * of a spinner lane. Most cases build an actor under the table's root, call Create, give the ball
 * a known velocity, then deliver a contact by hand and read the velocity and score that result.
 * Contacts go through the actor's lock, which a hit takes and which runs out as frames pass, so
 * repeated hits need time between them; cases that call Bound directly go round it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

#include <glm/geometric.hpp>

#include "BounceFixture.h"
#include "platform/anim/Animator.h"
#include "platform/core/Random.h"
#include "platform/physics/BoxCollider.h"
#include "playfield/Booster.h"
#include "playfield/CollisionActor.h"
#include "playfield/Poll.h"
#include "playfield/Railbooster.h"
#include "playfield/Spinner.h"
#include "playfield/SpinnerEntrance.h"
#include "playfield/TriangleBound.h"

using platform::Vector3;

namespace {

// Cases that build several actors in turn destroy the old one and switch the root off, so the next
// actor is again put together under an inactive root before Create.
class BounceActorTest : public BounceFixture {
protected:
    // A pad whose DirectionObj points along `direction` on the table.
    template <typename T>
    T* MakePad(const std::string& name, const Vector3& direction) {
        platform::GameObject* object = Child(name, Vector3(0.0f, 0.0f, 30.0f));
        object->AddComponent<platform::BoxCollider>()->SetTrigger(true);
        platform::GameObject* arrow = Child(name + "Direction", Vector3(0.0f), object);
        // LookAt takes a point, not a direction, so the direction is added to the arrow's own
        // position; the arrow's forward axis then points along it.
        arrow->transform().LookAt(arrow->transform().position() + direction);
        T* pad = object->AddComponent<T>();
        pad->DirectionObj = arrow;
        return pad;
    }
};

// Every kicker of the family counts one hit once: a second contact of the same ball or of
// another ball within the 0.1 s lock neither scores nor kicks; after the lock it counts again.
TEST_F(BounceActorTest, EveryKickerIgnoresContactsDuringTheLockAndAcceptsThemAfter) {
    // make builds the actor under test, and hit delivers the contact in the way that kicker
    // receives it, as a collision or as a trigger. scores is false for the booster, which kicks
    // without paying points.
    struct Case {
        const char* name;
        std::function<BoundActor*()> make;
        std::function<void(BoundActor&, platform::Collider&, const platform::Collision&)> hit;
        bool scores;
    };
    auto contact = [](BoundActor& a, platform::Collider&, const platform::Collision& c) {
        a.OnCollisionEnter(c);
    };
    auto enter = [](BoundActor& a, platform::Collider& other, const platform::Collision&) {
        a.OnTriggerEnter(other);
    };
    const std::vector<Case> cases = {
        {"Poll", [&] { return Child("Bumper", Vector3(0.0f))->AddComponent<Poll>(); }, contact,
         true},
        {"TriangleBound",
         [&] { return Child("Sling", Vector3(0.0f))->AddComponent<TriangleBound>(); }, contact,
         true},
        {"Railbooster",
         [&] { return Child("RailPad", Vector3(0.0f))->AddComponent<Railbooster>(); }, enter, true},
        {"Booster", [&] { return MakePad<Booster>("Pad", platform::kForward); }, enter, false},
    };
    Ball* other = MakeOtherBall();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoundActor* actor = c.make();
        actor->Score = 100;
        Create();
        const int before = Score();
        rig->SetVelocity(Vector3(3.0f, 0.0f, 4.0f));
        c.hit(*actor, *ballCollider, Contact());
        EXPECT_EQ(Score(), before + (c.scores ? 100 : 0));
        EXPECT_NE(rig->velocity(), Vector3(3.0f, 0.0f, 4.0f));

        // A velocity that no kick would leave behind: if both balls still carry it after the
        // locked contacts, neither was kicked.
        const Vector3 marker(1.0f, 0.0f, 2.0f);
        rig->SetVelocity(marker);
        other->Rig->SetVelocity(marker);
        platform::Collision second = Contact();
        // Contact describes the fixture's own ball, so the object, body and collider must all be
        // replaced to make this a hit by the other ball.
        second.gameObject = &other->gameObject();
        second.rigidbody = other->Rig.get();
        second.collider = other->gameObject().GetComponent<platform::Collider>();
        // Three frames of 1/60 s are 0.05 s, inside the lock. The four further on make seven,
        // about 0.117 s, which is past it even with rounding.
        Frames(3);
        c.hit(*actor, *ballCollider, Contact());
        c.hit(*actor, *second.collider, second);
        EXPECT_EQ(Score(), before + (c.scores ? 100 : 0));
        EXPECT_EQ(rig->velocity(), marker);
        EXPECT_EQ(other->Rig->velocity(), marker);

        Frames(4);
        EXPECT_FALSE(actor->NowBound());
        c.hit(*actor, *ballCollider, Contact());
        EXPECT_EQ(Score(), before + (c.scores ? 200 : 0));
        EXPECT_NE(rig->velocity(), marker);
        engine->Destroy(&actor->gameObject());
        root->SetActive(false);
    }
}

TEST_F(BounceActorTest, AnObjectOffTheBallLayerIsNoHitAndLeavesTheActorFree) {
    Poll* poll = Child("Bumper", Vector3(0.0f))->AddComponent<Poll>();
    Create();
    ballObject->SetLayer(0);
    // IsBallHit is more than a question: a true answer also takes the lock, which is why asking
    // again straight away for the same ball gives false. An object on another layer must leave the
    // lock untouched, or it would block the next real hit.
    EXPECT_FALSE(poll->IsBallHit(*ballObject));
    EXPECT_FALSE(poll->NowBound());
    ballObject->SetLayer(platform::Layers::kBall);
    EXPECT_TRUE(poll->IsBallHit(*ballObject));
    EXPECT_TRUE(poll->NowBound());
    EXPECT_FALSE(poll->IsBallHit(*ballObject));
}

// A replaced x or z becomes -0.1 or 0.1 at random, so that a kick never works with a zero there; y
// passes through even when it is zero. The rows put the limit for near zero somewhere between
// 0.0001 and 0.5.
TEST_F(BounceActorTest, AdjustZeroVelocityReplacesOnlyZerosAndNearZeros) {
    struct Case {
        Vector3 in;
        bool xReplaced;
        bool zReplaced;
    };
    const Case cases[] = {
        {{0.0f, 3.0f, 0.5f}, true, false},
        {{0.0001f, 3.0f, 0.0f}, false, true},
        // The forward axis of an object turned 180 degrees about y.
        {{-8.742278e-8f, 0.0f, -1.0f}, true, false},
        {{0.0f, -5.0f, 0.0f}, true, true},
        {{2.0f, -5.0f, -1.0f}, false, false},
    };
    for (const Case& c : cases) {
        std::set<float> xs, zs;
        // The sets gather the distinct results. Forty draws make it very unlikely that one of the
        // two signs fails to turn up, and a component that must be kept leaves a single value.
        for (int i = 0; i < 40; ++i) {
            const Vector3 out = BoundActor::AdjustZeroVelocity(c.in);
            EXPECT_EQ(out.y, c.in.y);
            xs.insert(out.x);
            zs.insert(out.z);
        }
        const std::set<float> both = {-0.1f, 0.1f};
        EXPECT_EQ(xs, c.xReplaced ? both : std::set<float>{c.in.x});
        EXPECT_EQ(zs, c.zReplaced ? both : std::set<float>{c.in.z});
    }
}

TEST_F(BounceActorTest, RandomBoundSpreadsXAndZByAtMostAFiftieth) {
    for (int i = 0; i < 200; ++i) {
        const Vector3 out = BoundActor::RandomBound(Vector3(1.0f, -5.0f, 2.0f));
        // The allowance of 0.05 is the same for the input 1 and the input 2; the extra 1e-6 covers
        // float rounding.
        EXPECT_NEAR(out.x, 1.0f, 0.05f + 1e-6f);
        EXPECT_EQ(out.y, -5.0f);
        EXPECT_NEAR(out.z, 2.0f, 0.05f + 1e-6f);
    }
}

TEST_F(BounceActorTest, TheGenericKickKeepsTheDirectionAtTheCap) {
    // A derived class that keeps the base Bound kicks like a plain BoundActor.
    auto* actor = Child("Plain", Vector3(0.0f))->AddComponent<BoundActor>();
    // Below the ball's MaximumSpeed of 60, so the force is the cap here.
    actor->BoundForce = 30.0f;
    Create();
    rig->SetVelocity(Vector3(-6.0f, 2.0f, 8.0f));
    actor->Bound(*rig);
    const Vector3 v = rig->velocity();
    EXPECT_FLOAT_EQ(v.y, Ball::kLaunchDownSpeed);
    // Even at the ends of the spread z stays the larger part, 0.734 against 0.638, so it lands on
    // the cap. Those ends give a ratio of about -0.87, which is where the tolerance of 0.15 on x /
    // z comes from.
    EXPECT_NEAR(v.z, 30.0f, 1e-4f);
    // The direction (-0.59, 0.78) keeps its proportion within the +-0.05 spread.
    EXPECT_NEAR(v.x / v.z, -0.75f, 0.15f);
    EXPECT_EQ(actor->CurrentBall(), ball);
}

// A booster lets a ball through only along its own z direction; a rejected ball frees it at
// once, so a contact right after is judged afresh.
TEST_F(BounceActorTest, BoosterDirectionTest) {
    struct Case {
        float vz;
        Vector3 direction;
        bool boosted;
    };
    // A ball is turned away when its z velocity and the pad's z direction have opposite signs. A
    // ball with no z velocity passes, and so does any ball on a pad pointing along x, whose
    // direction has no z part to oppose.
    const Case cases[] = {
        {-10.0f, platform::kForward, false}, {10.0f, platform::kForward, true},
        {10.0f, -platform::kForward, false}, {-10.0f, -platform::kForward, true},
        {0.0f, platform::kForward, true},    {-10.0f, platform::kRight, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vz);
        auto* booster = MakePad<Booster>("Pad", c.direction);
        Create();
        const Vector3 in(1.0f, 0.0f, c.vz);
        rig->SetVelocity(in);
        booster->OnTriggerEnter(*ballCollider);
        EXPECT_EQ(rig->velocity() != in, c.boosted);
        EXPECT_EQ(booster->NowBound(), c.boosted);
        if (!c.boosted) {
            // The same ball now comes the right way with no frame in between, so it can be
            // accepted only if the rejection did not take the lock.
            rig->SetVelocity(Vector3(1.0f, 0.0f, c.direction.z > 0.0f ? 5.0f : -5.0f));
            booster->OnTriggerEnter(*ballCollider);
            EXPECT_TRUE(booster->NowBound());
        }
        engine->Destroy(&booster->gameObject());
        root->SetActive(false);
    }
}

TEST_F(BounceActorTest, BoosterSpeedGrowsTheSlowerTheBallCameIn) {
    struct Case {
        float vz;
        Vector3 expected;
    };
    // Cap 50 (force 50 under MaximumSpeed 60): base (0, -15, 50), scaled by 2 - vz / 60.
    const Case cases[] = {
        {0.0f, {0.0f, -30.0f, 100.0f}},
        {60.0f, {0.0f, -15.0f, 50.0f}},
        {30.0f, {0.0f, -22.5f, 75.0f}},
    };
    auto* booster = MakePad<Booster>("Pad", platform::kForward);
    booster->BoundForce = 50.0f;
    Create();
    // Bound is called directly because the cases follow one another without a frame, and the lock
    // would swallow the later contacts. For a vz of 30 the factor is 1.5, giving y -22.5 and z 75.
    // The direction is the pad's, so even a ball at rest is driven up the table, and the result
    // may exceed MaximumSpeed.
    for (const Case& c : cases) {
        rig->SetVelocity(Vector3(0.0f, 0.0f, c.vz));
        booster->Bound(*rig);
        const Vector3 v = rig->velocity();
        EXPECT_NEAR(v.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(v.y, c.expected.y, 1e-3f);
        EXPECT_NEAR(v.z, c.expected.z, 1e-3f);
    }
}

class SlingshotTest : public BounceActorTest {
protected:
    // The ball's limit of 100 lies above the force of 50, so the slingshot's current force decides
    // the cap. With no random range upwards the kicks can be compared exactly.
    TriangleBound* MakeSlingshot() {
        auto* sling = Child("Sling", Vector3(-12.0f, 0.0f, 12.0f))->AddComponent<TriangleBound>();
        sling->BoundForce = 50.0f;
        sling->ForceDownValue = 10.0f;
        sling->MinForce = 10.0f;
        sling->PowerResetTime = 2.0f;
        sling->UpRandomRange = 0.0f;
        ball->MaximumSpeed = 100.0f;
        Create();
        return sling;
    }
    // Hits the slingshot and returns the cap of the kick it gave.
    float Hit(TriangleBound* sling) {
        rig->SetVelocity(Vector3(0.0f, 0.0f, -10.0f));
        sling->OnCollisionEnter(Contact());
        const float cap = KickCap();
        // Outlasts the 0.1 s lock so that the next call counts as a new hit. Callers must include
        // this time when they measure from a hit.
        Seconds(0.15f);
        return cap;
    }
};

TEST_F(SlingshotTest, EachHitWeakensTheKickDownToMinForce) {
    TriangleBound* sling = MakeSlingshot();
    std::vector<float> forces;
    for (int i = 0; i < 6; ++i)
        forces.push_back(Hit(sling));
    // A hit kicks with the present force and lowers it afterwards, so the first gives the full 50.
    // The fifth already kicks at 10, and the sixth cannot go lower. Six hits take 0.9 s, too short
    // for the force to recover in between.
    EXPECT_EQ(forces, (std::vector<float>{50, 40, 30, 20, 10, 10}));
    EXPECT_EQ(sling->BoundForce, 10.0f);
}

TEST_F(SlingshotTest, TheKickRecoversPowerResetTimeAfterTheLastHitButNotDuringAPause) {
    TriangleBound* sling = MakeSlingshot();
    Hit(sling);
    Hit(sling);
    // The second hit restarted the wait: 1.9 s after it the force is still low.
    Seconds(1.75f);
    // By now the first hit is 2.05 s old, so a wait counted from it would already have restored
    // 50. The value is 30 after two hits of 10 each.
    EXPECT_EQ(sling->BoundForce, 30.0f);
    Seconds(0.2f);
    EXPECT_EQ(sling->BoundForce, 50.0f);
    EXPECT_EQ(Hit(sling), 50.0f);

    // The wait runs on through the pause and just the recovery is held back: 3 s are more than
    // PowerResetTime, yet the force stays at 40 until the first frame after the pause.
    manager->Pause = true;
    Seconds(3.0f);
    EXPECT_EQ(sling->BoundForce, 40.0f);
    manager->Pause = false;
    Frames(1);
    EXPECT_EQ(sling->BoundForce, 50.0f);
}

TEST_F(SlingshotTest, KicksSidewaysAndUpTheTableOnItsSide) {
    for (bool left : {false, true}) {
        SCOPED_TRACE(left);
        TriangleBound* sling = MakeSlingshot();
        sling->BoundLeft = left;
        sling->BoundUpForce = 20.0f;
        const int before = Score();
        // No velocity is set beforehand, because the kick is built from the slingshot's own
        // fields; in the second round the ball still carries the first kick.
        sling->OnCollisionEnter(Contact());
        const Vector3 v = rig->velocity();
        // Direction (+-50, -1, 20) at cap 50.
        EXPECT_FLOAT_EQ(v.x, left ? -50.0f : 50.0f);
        EXPECT_FLOAT_EQ(v.z, 20.0f);
        EXPECT_FLOAT_EQ(v.y, Ball::kLaunchDownSpeed);
        EXPECT_EQ(Score(), before + sling->Score);
        engine->Destroy(&sling->gameObject());
        root->SetActive(false);
    }
}

// A bumper scores and kicks at exactly BoundForce, mostly into the table, with or without an
// animator, and also when the contact arrives through a child collider.
TEST_F(BounceActorTest, BumperScoresAndKicksAtExactlyItsForce) {
    struct Case {
        const char* name;
        bool animator;
        bool throughChild;
    };
    const Case cases[] = {
        {"no animator", false, false}, {"animator", true, false}, {"child collider", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::GameObject* object = Child("Bumper", Vector3(0.0f, 0.0f, 60.0f));
        Poll* poll = object->AddComponent<Poll>();
        poll->BoundForce = 80.0f;
        poll->Score = 300;
        platform::Animator* anim = nullptr;
        if (c.animator) {
            anim = object->AddComponent<platform::Animator>();
            anim->Controller = "Bump";
            poll->Anim = anim;
        }
        // With a child collider the contact goes to the ring, whose CollisionActor hands it to
        // Parent; score, event and kick must come out as if the bumper itself had been hit.
        CollisionActor* forward = nullptr;
        if (c.throughChild) {
            forward = Child("Ring", Vector3(0.0f), object)->AddComponent<CollisionActor>();
            forward->Parent = poll;
        }
        Create();
        const int before = Score();
        std::vector<ScoreHit> hits;
        const int listener =
            manager->Events.Scored.Add([&hits](const ScoreHit& hit) { hits.push_back(hit); });
        rig->SetVelocity(Vector3(10.0f, 0.0f, 0.0f));
        if (forward)
            forward->OnCollisionEnter(Contact());
        else
            poll->OnCollisionEnter(Contact());
        // The listener writes to a vector local to this round, so it is removed before the round
        // ends, and before the assertion below that could leave the test early.
        manager->Events.Scored.Remove(listener);
        EXPECT_EQ(Score(), before + 300);
        ASSERT_EQ(hits.size(), 1u) << "one table event per hit";
        EXPECT_EQ(hits[0].points, 300);
        EXPECT_EQ(hits[0].kind, ScoreKind::Bumper);
        EXPECT_EQ(hits[0].position, poll->transform().position());
        const Vector3 v = rig->velocity();
        EXPECT_NEAR(glm::length(v), 80.0f, 1e-3f);
        // The direction is one part sideways to five parts down, of length sqrt(26). At a force of
        // 80 that is about -78.4 in y and 15.7 along the table, unlike the kicks that cap the
        // larger horizontal part.
        EXPECT_NEAR(v.y / 80.0f, -5.0f / std::sqrt(26.0f), 0.01f);
        EXPECT_GT(v.x, 0.0f);
        if (anim) {
            Frames(2);
            EXPECT_TRUE(anim->GetCurrentStateInfo().IsName("Bump"));
        }
        engine->Destroy(object);
        root->SetActive(false);
    }
}

TEST_F(BounceActorTest, RailboosterKeepsTheBallsDirectionAtTheCap) {
    auto* pad = Child("RailPad", Vector3(0.0f))->AddComponent<Railbooster>();
    pad->BoundForce = 50.0f;
    pad->Score = 10;
    Create();
    const int before = Score();
    rig->SetVelocity(Vector3(3.0f, 0.0f, 4.0f));
    pad->OnTriggerEnter(*ballCollider);
    const Vector3 v = rig->velocity();
    // With a cap of 50, z leads and the scale is 50 / 4 = 12.5, so x becomes 3 * 12.5 = 37.5.
    EXPECT_NEAR(v.x, 37.5f, 1e-3f);
    EXPECT_FLOAT_EQ(v.y, Ball::kLaunchDownSpeed);
    EXPECT_NEAR(v.z, 50.0f, 1e-3f);
    EXPECT_EQ(Score(), before + 10);
}

class SpinnerLaneTest : public BounceActorTest {
protected:
    // The positions must be given in the order the ball passes the spinners, since the mouth aims
    // at the first and each armed spinner sends the ball to the next.
    SpinnerEntrance* MakeLane(const std::vector<Vector3>& spinnerPositions) {
        auto* mouth = MakePad<SpinnerEntrance>("LaneMouth", platform::kForward);
        mouth->BoundForce = 40.0f;
        for (size_t i = 0; i < spinnerPositions.size(); ++i) {
            auto* spinner =
                Child("Spinner" + std::to_string(i), spinnerPositions[i])->AddComponent<Spinner>();
            mouth->Spinners.emplace_back(spinner);
        }
        Create();
        return mouth;
    }
};

TEST_F(SpinnerLaneTest, TheMouthAimsAtTheFirstSpinnerAndArmsAllButTheLast) {
    SpinnerEntrance* mouth =
        MakeLane({{0.0f, 1.0f, 40.0f}, {-10.0f, 1.0f, 50.0f}, {-10.0f, 1.0f, 70.0f}});
    ballObject->transform().SetPosition(Vector3(5.0f, 1.0f, 30.0f));
    rig->SetVelocity(Vector3(0.0f, 0.0f, 20.0f));
    mouth->OnTriggerEnter(*ballCollider);
    // From (5, 30) to (0, 40): direction (-0.447, 0.894), z at the cap 40.
    EXPECT_NEAR(rig->velocity().x, -20.0f, 1e-3f);
    EXPECT_NEAR(rig->velocity().z, 40.0f, 1e-3f);
    // Arming stores in a spinner the velocity towards the one after it. From (0, 40) to (-10, 50)
    // both parts are equal, so both reach 40 in size; the second spinner points straight up the
    // table. The last has no successor and keeps a zero velocity.
    const Vector3 first = mouth->Spinners[0]->FixVelocity;
    EXPECT_NEAR(first.x, -40.0f, 1e-3f);
    EXPECT_NEAR(first.z, 40.0f, 1e-3f);
    EXPECT_FLOAT_EQ(first.y, Ball::kLaunchDownSpeed);
    const Vector3 second = mouth->Spinners[1]->FixVelocity;
    EXPECT_NEAR(second.x, 0.0f, 1e-3f);
    EXPECT_NEAR(second.z, 40.0f, 1e-3f);
    EXPECT_EQ(mouth->Spinners[2]->FixVelocity, Vector3(0.0f));
    EXPECT_EQ(Score(), 0);
}

TEST_F(SpinnerLaneTest, ALaneOfOneSpinnerArmsNothing) {
    SpinnerEntrance* mouth = MakeLane({{0.0f, 1.0f, 40.0f}});
    rig->SetVelocity(Vector3(0.0f, 0.0f, 20.0f));
    mouth->OnTriggerEnter(*ballCollider);
    EXPECT_NEAR(rig->velocity().z, 40.0f, 1e-3f);
    // The ball is still aimed, but the first spinner is also the last here, so there is no next
    // position to arm it with.
    EXPECT_EQ(mouth->Spinners[0]->FixVelocity, Vector3(0.0f));
    EXPECT_FALSE(mouth->Spinners[0]->Armed());
}

TEST_F(SpinnerLaneTest, ABallComingDownTheLaneIsNotAimed) {
    SpinnerEntrance* mouth = MakeLane({{0.0f, 1.0f, 40.0f}, {0.0f, 1.0f, 50.0f}});
    rig->SetVelocity(Vector3(0.0f, 0.0f, -20.0f));
    mouth->OnTriggerEnter(*ballCollider);
    // A ball moving against the mouth's direction keeps its velocity, takes no lock and arms no
    // spinner, as with a booster.
    EXPECT_EQ(rig->velocity(), Vector3(0.0f, 0.0f, -20.0f));
    EXPECT_FALSE(mouth->NowBound());
    EXPECT_FALSE(mouth->Spinners[0]->Armed());
}

}  // namespace
