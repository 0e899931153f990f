/*
 * Tests the spinner, rail, warp and gate by hand-fed trigger entries instead of rolling a ball
 * into them. A test builds the element and sets its fields, calls Create(), gives the ball a
 * velocity and passes its collider to OnTriggerEnter. Then it steps time with Seconds or Frames
 * and reads back the score, the ball's velocity and the locks that keep an element from taking a
 * second ball. The waits are chosen just short of or just past the times set in the Make
 * functions, so a changed time there needs changed waits in the tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include <glm/trigonometric.hpp>

#include "BounceFixture.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CylinderCollider.h"
#include "playfield/Gate.h"
#include "playfield/GateEntrance.h"
#include "playfield/Rail.h"
#include "playfield/RailEntrance.h"
#include "playfield/Spinner.h"
#include "playfield/Warp.h"

using platform::Vector3;

namespace {

class SpinnerTest : public BounceFixture {
protected:
    // Returns a spinner that is ready for Pass. The tests count on both figures: a wait of 2.1
    // seconds outlasts the 2 second swing, and the score grows by 100 for a pass that counts.
    Spinner* MakeSpinner() {
        platform::GameObject* object = Child("Spinner", Vector3(-20.0f, 2.0f, 50.0f));
        object->AddComponent<platform::CylinderCollider>()->SetTrigger(true);
        auto* spinner = object->AddComponent<Spinner>();
        spinner->SwingTime = 2.0f;
        spinner->Score = 100;
        Create();
        return spinner;
    }
    // Sets the velocity right before the entry, with no frame between, so the spinner sees exactly
    // this speed. It also overwrites whatever an earlier pass left on the ball.
    void Pass(Spinner* spinner, const Vector3& velocity) {
        rig->SetVelocity(velocity);
        spinner->OnTriggerEnter(*ballCollider);
    }
};

TEST_F(SpinnerTest, TheFirstAmplitudeIsTwiceTheBallSpeedBetweenTheFloorAndTheCeiling) {
    struct Case {
        Vector3 velocity;
        float amplitude;
    };
    // The speed is |x| + |z|, not the length of the vector: (-5, 0, 10) counts as 15 and gives 30,
    // where the length of about 11.2 would give 22.4. Speed 4 would give 8 and is raised to 20;
    // speed 60 would give 120 and is cut to 95.
    const Case cases[] = {
        {{1.0f, 0.0f, 3.0f}, 20.0f},     // speed 4: the floor
        {{-5.0f, 0.0f, 10.0f}, 30.0f},   // speed 15
        {{20.0f, 0.0f, -40.0f}, 95.0f},  // speed 60: the ceiling
    };
    Spinner* spinner = MakeSpinner();
    for (const Case& c : cases) {
        Pass(spinner, c.velocity);
        EXPECT_FLOAT_EQ(spinner->SwingForce(), c.amplitude);
        // Longer than the 2 second swing, so the next case meets a resting flap that is no longer
        // busy; otherwise its pass would be ignored and the old amplitude read again.
        Seconds(2.1f);
    }
}

TEST_F(SpinnerTest, APassScoresSwingsTheFlapAndComesToRestAfterSwingTime) {
    Spinner* spinner = MakeSpinner();
    Pass(spinner, Vector3(0.0f, 0.0f, 30.0f));
    EXPECT_EQ(Score(), 100);
    EXPECT_TRUE(spinner->NowAct());
    // Busy for the first half second: a second pass is ignored.
    Seconds(0.1f);
    EXPECT_GT(std::abs(spinner->CurrentAngle()), 1.0f);
    Pass(spinner, Vector3(0.0f, 0.0f, 30.0f));
    EXPECT_EQ(Score(), 100);
    // 0.6 seconds after the pass the lock is over, though the flap swings on until 2 seconds. The
    // two times are independent: NowAct() turning false does not mean the flap is at rest.
    Seconds(0.5f);
    EXPECT_FALSE(spinner->NowAct());
    // 2.1 seconds in all, past SwingTime. The angle must then be 0, not merely small, and a new
    // pass scores again.
    Seconds(1.5f);
    EXPECT_FLOAT_EQ(spinner->CurrentAngle(), 0.0f);
    Pass(spinner, Vector3(0.0f, 0.0f, 30.0f));
    EXPECT_EQ(Score(), 200);
}

TEST_F(SpinnerTest, TheSwingReachesTheAmplitudeOnTheBallsSideAndShrinks) {
    Spinner* spinner = MakeSpinner();
    // Speed 50 doubled is 100, which the ceiling cuts to 95, the amplitude expected below.
    Pass(spinner, Vector3(0.0f, 0.0f, 50.0f));
    // Going up the table (+z) the first half swing turns towards negative angles.
    float lowest = 0.0f;
    // The angle is seen only once a frame, so the lowest sample can miss the true peak; hence the
    // wide tolerance of 20 degrees around -95.
    for (int i = 0; i < 8; ++i) {
        Frames(1);
        lowest = std::min(lowest, spinner->CurrentAngle());
    }
    EXPECT_NEAR(lowest, -95.0f, 20.0f);
    float highest = 0.0f;
    // The next eight frames cover the swing back to the other side. Its peak has to stay under 95,
    // which shows the decay, but above 40, so the flap really swings through.
    for (int i = 0; i < 8; ++i) {
        Frames(1);
        highest = std::max(highest, spinner->CurrentAngle());
    }
    EXPECT_GT(highest, 40.0f);
    EXPECT_LT(highest, 95.0f);
}

TEST_F(SpinnerTest, ABallPassingDuringAPauseIsIgnored) {
    Spinner* spinner = MakeSpinner();
    manager->Pause = true;
    // The pass is dropped, not stored for later: it neither scores nor starts the busy time.
    Pass(spinner, Vector3(0.0f, 0.0f, 30.0f));
    EXPECT_EQ(Score(), 0);
    EXPECT_FALSE(spinner->NowAct());
}

TEST_F(SpinnerTest, AnArmedSpinnerRedirectsExactlyOneBall) {
    Spinner* spinner = MakeSpinner();
    // A velocity set here arms the spinner. The next pass gives it to the ball in place of the
    // ball's own and disarms the spinner by writing kUsedFixY into FixVelocity.y, so the field
    // holds both the setting and the mark that it is used up.
    spinner->FixVelocity = Vector3(-30.0f, -15.0f, 40.0f);
    Pass(spinner, Vector3(0.0f, 0.0f, 20.0f));
    EXPECT_EQ(rig->velocity(), Vector3(-30.0f, -15.0f, 40.0f));
    EXPECT_FALSE(spinner->Armed());
    EXPECT_FLOAT_EQ(spinner->FixVelocity.y, Spinner::kUsedFixY);
    // Past the busy half second, so the second pass counts. The score of 200 proves that it did,
    // and that the ball kept its velocity because the spinner was disarmed, not because the pass
    // was ignored.
    Seconds(0.6f);
    Pass(spinner, Vector3(2.0f, 0.0f, 20.0f));
    EXPECT_EQ(rig->velocity(), Vector3(2.0f, 0.0f, 20.0f));
    EXPECT_EQ(Score(), 200);
}

class RailTest : public BounceFixture {
protected:
    // Builds a ramp with a mouth on either side, at x -4 and 4. The rail holds the mouths'
    // colliders and the mouths hold the rail, since an entry at one mouth has to close both. All
    // links are set before Create().
    void MakeRail(float leftAngle, float rightAngle, float force) {
        rail = Child("Ramp", Vector3(0.0f, 0.0f, 40.0f))->AddComponent<Rail>();
        rail->LeftEntranceAngle = leftAngle;
        rail->RightEntranceAngle = rightAngle;
        rail->RailResetTime = 1.0f;
        for (bool isLeft : {true, false}) {
            platform::GameObject* mouth =
                Child(isLeft ? "LeftMouth" : "RightMouth", Vector3(isLeft ? -4.0f : 4.0f, 0, 0),
                      &rail->gameObject());
            auto* trigger = mouth->AddComponent<platform::BoxCollider>();
            trigger->SetTrigger(true);
            auto* entrance = mouth->AddComponent<RailEntrance>();
            entrance->IsLeft = isLeft;
            entrance->RailObj = rail;
            entrance->BoundForce = force;
            entrance->Score = 500;
            (isLeft ? left : right) = entrance;
            (isLeft ? rail->LeftEntrance : rail->RightEntrance) = trigger;
        }
        Create();
    }
    Rail* rail = nullptr;
    RailEntrance* left = nullptr;
    RailEntrance* right = nullptr;
};

// The ramp's direction from the left mouth with angle 45 is (-0.5, -5, 1): a velocity of
// (-0.5 cap, -15, cap), cap being the smaller of the ball's MaximumSpeed and the mouth's force.
TEST_F(RailTest, ALeftMouthAt45DegreesSendsTheBallAlongTheSlantAtTheCap) {
    struct Case {
        float maximumSpeed;
        float force;
        float cap;
    };
    const Case cases[] = {{60.0f, 50.0f, 50.0f}, {40.0f, 50.0f, 40.0f}};
    // The force of 0 is a placeholder: the loop sets the left mouth's BoundForce for each case
    // before the ball enters.
    MakeRail(45.0f, 30.0f, 0.0f);
    for (const Case& c : cases) {
        ball->MaximumSpeed = c.maximumSpeed;
        left->BoundForce = c.force;
        rig->SetVelocity(Vector3(0.0f, 0.0f, 10.0f));
        left->OnTriggerEnter(*ballCollider);
        const Vector3 v = rig->velocity();
        EXPECT_NEAR(v.x, -0.5f * c.cap, 1e-3f);
        EXPECT_FLOAT_EQ(v.y, Ball::kLaunchDownSpeed);
        EXPECT_NEAR(v.z, c.cap, 1e-3f);
        EXPECT_EQ(rail->LastBall(), ball);
        // Outlasts the RailResetTime of 1 second, so the mouth takes the ball of the next case.
        Seconds(1.1f);
    }
    // A slant is the angle as a share of 90 degrees: 30 gives 0.333 on the right, as 45 gives the
    // 0.5 used on the left.
    EXPECT_FLOAT_EQ(rail->RightSlant(), 30.0f / 90.0f);
}

TEST_F(RailTest, AnEntryScoresAndClosesBothMouthsForTheResetTime) {
    MakeRail(45.0f, 45.0f, 50.0f);
    rig->SetVelocity(Vector3(0.0f, 0.0f, 10.0f));
    right->OnTriggerEnter(*ballCollider);
    EXPECT_EQ(Score(), 500);
    // The right mouth mirrors the left one: its ball leaves towards +x, while a ball from the left
    // goes towards -x.
    EXPECT_GT(rig->velocity().x, 0.0f);
    EXPECT_FALSE(rail->LeftEntrance->enabled());
    EXPECT_FALSE(rail->RightEntrance->enabled());
    Seconds(0.9f);
    EXPECT_FALSE(rail->LeftEntrance->enabled());
    // Running out during a pause, the mouths wait for the game to go on.
    manager->Pause = true;
    // 1.4 seconds after the entry the reset time of 1 second is long over, yet the pause holds the
    // mouths shut. One frame after the pause they open, so the time spent paused still counted.
    Seconds(0.5f);
    EXPECT_FALSE(rail->RightEntrance->enabled());
    manager->Pause = false;
    Frames(1);
    EXPECT_TRUE(rail->LeftEntrance->enabled());
    EXPECT_TRUE(rail->RightEntrance->enabled());
}

TEST_F(RailTest, AMouthRefusesABallComingDownAndTakesTheNextAtOnce) {
    MakeRail(45.0f, 45.0f, 50.0f);
    rig->SetVelocity(Vector3(0.0f, 0.0f, -10.0f));
    left->OnTriggerEnter(*ballCollider);
    EXPECT_EQ(rig->velocity(), Vector3(0.0f, 0.0f, -10.0f));
    EXPECT_EQ(Score(), 0);
    EXPECT_FALSE(left->NowBound());
    EXPECT_TRUE(rail->LeftEntrance->enabled());
    // No time passes between the two entries. The refused ball must therefore leave no lock
    // behind, or this one would not score.
    rig->SetVelocity(Vector3(0.0f, 0.0f, 10.0f));
    left->OnTriggerEnter(*ballCollider);
    EXPECT_EQ(Score(), 500);
}

class WarpTest : public BounceFixture {
protected:
    // Makes a hole without a partner; OtherWarp is left to the test. The exit is an offset from
    // the hole, as WarpPoint is its child: (-3, 1, -4) under a hole at (10, 0, 80) lies at x 7 and
    // z 76.
    Warp* MakeHole(const std::string& name, const Vector3& position, const Vector3& exit) {
        platform::GameObject* object = Child(name, position);
        auto* trigger = object->AddComponent<platform::BoxCollider>();
        trigger->SetTrigger(true);
        auto* warp = object->AddComponent<Warp>();
        warp->MyTrigger = trigger;
        warp->WarpPoint = Child(name + "Point", exit, object);
        warp->Score = 1000;
        warp->BoundForce = 40.0f;
        return warp;
    }
};

TEST_F(WarpTest, ABallIsCarriedToThePartnerAndShotAlongItsWarpPoint) {
    Warp* a = MakeHole("WarpA", Vector3(-20.0f, 0.0f, 40.0f), Vector3(0.0f, 1.0f, 2.0f));
    Warp* b = MakeHole("WarpB", Vector3(10.0f, 0.0f, 80.0f), Vector3(-3.0f, 1.0f, -4.0f));
    a->OtherWarp = b;
    b->OtherWarp = a;
    Create();
    // The ball starts at hole a, z 40, so a z between 45 and 80 halfway shows that it is moved
    // gradually and not put at the exit at once.
    ballObject->transform().SetPosition(Vector3(-20.0f, 1.0f, 40.0f));
    rig->SetVelocity(Vector3(0.0f, 0.0f, 10.0f));
    a->OnTriggerEnter(*ballCollider);
    EXPECT_EQ(Score(), 1000);
    EXPECT_FALSE(ballObject->activeSelf());
    EXPECT_FALSE(a->MyTrigger->enabled());
    EXPECT_FALSE(b->MyTrigger->enabled());
    // Halfway through the travel the ball is between the holes.
    Seconds(0.25f);
    const Vector3 mid = ballObject->transform().position();
    EXPECT_GT(mid.z, 45.0f);
    EXPECT_LT(mid.z, 80.0f);
    // 0.75 seconds in, the travel is over but the ball is still hidden. It waits at b's warp point
    // in x and z, at height 0 although the point itself is at 1.
    Seconds(0.5f);
    EXPECT_FALSE(ballObject->activeSelf());
    const Vector3 arrival = ballObject->transform().position();
    EXPECT_NEAR(arrival.x, 7.0f, 1e-3f);
    EXPECT_FLOAT_EQ(arrival.y, 0.0f);
    EXPECT_NEAR(arrival.z, 76.0f, 1e-3f);
    // 1.05 seconds in, the ball is back and has been shot. Scaling (-3, -4) until z is -40
    // multiplies by 10, hence x -30.
    Seconds(0.3f);
    ASSERT_TRUE(ballObject->activeSelf());
    // Direction (-3, 1, -4) normalised, z at the cap 40.
    EXPECT_NEAR(rig->velocity().x, -30.0f, 1e-3f);
    EXPECT_NEAR(rig->velocity().z, -40.0f, 1e-3f);
    // Hole a stays busy for a moment after the shot, and both triggers open only when that ends,
    // so the ball can leave b without being taken again.
    EXPECT_TRUE(a->Busy());
    Seconds(0.15f);
    EXPECT_FALSE(a->Busy());
    EXPECT_FALSE(a->NowBound());
    EXPECT_TRUE(a->MyTrigger->enabled());
    EXPECT_TRUE(b->MyTrigger->enabled());
}

// With OtherWarp null the entry sets the lock and closes the trigger, but the ball is neither
// scored, hidden nor moved. No later step releases the lock, which the 3 second wait confirms.
TEST_F(WarpTest, AHoleWithoutAPartnerClosesAfterTheFirstBallAndStaysClosed) {
    Warp* lone = MakeHole("Lone", Vector3(-20.0f, 0.0f, 40.0f), Vector3(0.0f, 0.0f, 1.0f));
    Create();
    rig->SetVelocity(Vector3(0.0f, 0.0f, 10.0f));
    lone->OnTriggerEnter(*ballCollider);
    EXPECT_EQ(Score(), 0);
    EXPECT_TRUE(ballObject->activeSelf());
    EXPECT_EQ(rig->velocity(), Vector3(0.0f, 0.0f, 10.0f));
    EXPECT_FALSE(lone->MyTrigger->enabled());
    Seconds(3.0f);
    EXPECT_TRUE(lone->NowBound());
    EXPECT_FALSE(lone->MyTrigger->enabled());
    // The direct call goes past the disabled trigger, so it is NowBound() that has to turn the
    // other ball away.
    lone->OnTriggerEnter(*MakeOtherBall()->gameObject().GetComponent<platform::Collider>());
    EXPECT_EQ(Score(), 0);
}

class GateTest : public BounceFixture {
protected:
    // Builds a gate with two mouths that know the gate and are known by it. The right angles run
    // from 20 to 21 with the upper end excluded, so a ball leaving the right mouth goes at exactly
    // 20 degrees and its velocity can be checked.
    void MakeGate() {
        gate = Child("Gate", Vector3(0.0f))->AddComponent<Gate>();
        gate->CameraMoveWaitTime = 0.3f;
        gate->GateHideTime = 1.0f;
        gate->GateResetTime = 1.0f;
        gate->LeftAngleMin = -12;
        gate->LeftAngleMax = 13;
        gate->RightAngleMin = 20;
        gate->RightAngleMax = 21;
        for (bool isLeft : {true, false}) {
            const std::string name = isLeft ? "LeftMouth" : "RightMouth";
            platform::GameObject* mouth =
                Child(name, Vector3(isLeft ? -20.0f : 15.0f, 1.0f, 60.0f), &gate->gameObject());
            mouth->AddComponent<platform::BoxCollider>()->SetTrigger(true);
            platform::GameObject* in = Child(name + "In", Vector3(0.0f), mouth);
            platform::GameObject* out = Child(name + "Out", Vector3(0.0f), mouth);
            auto* entrance = mouth->AddComponent<GateEntrance>();
            entrance->IsLeft = isLeft;
            entrance->GateObj = gate;
            entrance->InEffect = in;
            entrance->OutEffect = out;
            entrance->BoundForce = 40.0f;
            entrance->Score = 700;
            (isLeft ? gate->LeftEntrance : gate->RightEntrance) = entrance;
        }
        Create();
    }
    // Angle from the table's +z axis, positive towards +x: (sin 20, y, cos 20) gives 20. It rounds
    // to the nearest degree, because a plain cast could turn 19.9999 into 19.
    static int DegreesOf(const Vector3& direction) {
        return static_cast<int>(std::lround(glm::degrees(std::atan2(direction.x, direction.z))));
    }
    // True only when both mouths are open. A false result therefore tells that at least one is
    // closed, not which.
    bool MouthsOpen() const {
        return gate->LeftEntrance->GetComponent<platform::Collider>()->enabled() &&
               gate->RightEntrance->GetComponent<platform::Collider>()->enabled();
    }
    Gate* gate = nullptr;
};

TEST_F(GateTest, ExitAnglesAreMultiplesOfTheUnitTruncatedTowardsZero) {
    struct Case {
        int min, max, unit;
        std::set<int> angles;
    };
    // The upper limit is excluded. For -12, 13 and unit 5 the draws are -12 to 12; dividing by 5
    // towards zero gives -2 to 2, hence -10 to 10. In the third case -3 to 3 all become 0. Unit 0
    // means no rounding, so the drawn angles come out as they are.
    const Case cases[] = {
        {-12, 13, 5, {-10, -5, 0, 5, 10}},
        {0, 1, 5, {0}},
        {-3, 4, 5, {0}},
        {-2, 3, 0, {-2, -1, 0, 1, 2}},
    };
    MakeGate();
    for (const Case& c : cases) {
        gate->LeftAngleMin = c.min;
        gate->LeftAngleMax = c.max;
        gate->AngleUnit = c.unit;
        std::set<int> seen;
        // Enough draws to meet the rarest angle: in the first case -10 comes from just three of
        // the 25 numbers, -12, -11 and -10.
        for (int i = 0; i < 400; ++i) {
            const Vector3 d = gate->GetAngle(true);
            EXPECT_FLOAT_EQ(d.y, Gate::kExitDownY);
            seen.insert(DegreesOf(d));
        }
        EXPECT_EQ(seen, c.angles) << c.min << ".." << c.max << " unit " << c.unit;
    }
    EXPECT_EQ(DegreesOf(gate->GetAngle(false)), 20);
}

TEST_F(GateTest, ABallGoesInOneMouthHiddenAndComesOutOfTheOther) {
    MakeGate();
    GateEntrance* left = gate->LeftEntrance.get();
    GateEntrance* right = gate->RightEntrance.get();
    ballObject->transform().SetPosition(Vector3(-20.0f, 1.0f, 60.0f));
    rig->SetVelocity(Vector3(0.0f, 0.0f, 10.0f));
    left->OnTriggerEnter(*ballCollider);
    EXPECT_EQ(Score(), 700);
    EXPECT_TRUE(rig->isKinematic());
    EXPECT_EQ(rig->velocity(), Vector3(0.0f));
    EXPECT_TRUE(left->InEffect->activeSelf());
    EXPECT_FALSE(MouthsOpen());
    // Past the CameraMoveWaitTime of 0.3 seconds: the ball already sits at the other mouth but is
    // still held kinematic.
    Seconds(0.35f);
    EXPECT_EQ(ballObject->transform().position(), right->transform().position());
    EXPECT_TRUE(rig->isKinematic());
    // 1.05 seconds after the entry the ball is out, so GateHideTime runs from the entry and is not
    // added to the 0.3 seconds of the camera move.
    Seconds(0.7f);
    EXPECT_FALSE(rig->isKinematic());
    EXPECT_TRUE(right->OutEffect->activeSelf());
    // Out of the right mouth at 20 degrees towards +x: (sin 20, -5, cos 20) capped at 40.
    EXPECT_NEAR(rig->velocity().z, 40.0f, 1e-3f);
    EXPECT_NEAR(rig->velocity().x, 40.0f * std::tan(glm::radians(20.0f)), 1e-3f);
    // The reset time of 1 second starts at the exit, so the mouths open about 2 seconds after the
    // entry: still shut at 1.95, open at 2.1.
    Seconds(0.9f);
    EXPECT_FALSE(MouthsOpen());
    Seconds(0.15f);
    EXPECT_TRUE(MouthsOpen());
    EXPECT_FALSE(gate->Busy());
}

TEST_F(GateTest, ABallRemovedInsideTheGateIsNotShotAndTheGateReopens) {
    MakeGate();
    gate->LeftEntrance->OnTriggerEnter(*ballCollider);
    Seconds(0.5f);
    // Destroys the Ball component alone. Its object and Rigidbody live on, so the test can still
    // see that the body was never released from kinematic.
    engine->Destroy(ball);
    Seconds(0.6f);
    EXPECT_TRUE(gate->RightEntrance->OutEffect->activeSelf());
    EXPECT_TRUE(rig->isKinematic());
    EXPECT_FALSE(MouthsOpen());
    // Reopens GateResetTime after the exit step, a pause after that notwithstanding.
    manager->Pause = true;
    // Unlike the rail's mouths, the gate opens while the game is paused.
    Seconds(1.0f);
    EXPECT_TRUE(MouthsOpen());
    EXPECT_FALSE(gate->Busy());
}

TEST_F(GateTest, MouthEffectsRestartWhenStillShowing) {
    MakeGate();
    GateEntrance* left = gate->LeftEntrance.get();
    left->RunInEffect();
    EXPECT_TRUE(left->InEffect->activeSelf());
    Seconds(0.3f);
    // Calling it while the effect shows hides the object at once and shows it again a frame later,
    // so the effect starts from the beginning; leaving it active would not restart it.
    left->RunInEffect();
    EXPECT_FALSE(left->InEffect->activeSelf());
    Frames(1);
    EXPECT_TRUE(left->InEffect->activeSelf());
}

}  // namespace
