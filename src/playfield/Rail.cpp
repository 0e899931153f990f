/*
 * Launches a ball along the ramp and keeps both mouths shut for a while. RailEnter closes them
 * through TurnOffEntrance, which also starts the timed ReopenEntrance, and then sets the ball's
 * velocity from the slants worked out in Awake.
 */
#include "playfield/Rail.h"

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "playfield/Ball.h"
#include "playfield/BoundActor.h"
#include "playfield/GamePause.h"
#include "playfield/RailEntrance.h"

namespace {
// An entrance angle of this many degrees gives the ramp direction an x of 1 per unit of z.
constexpr float kSlantDegrees = 90.0f;
}  // namespace

void Rail::VisitFields(platform::FieldVisitor& v) {
    v.Field("LeftEntrance", LeftEntrance);
    v.Field("RightEntrance", RightEntrance);
    v.Field("RailResetTime", RailResetTime);
    v.Field("LeftEntranceAngle", LeftEntranceAngle);
    v.Field("RightEntranceAngle", RightEntranceAngle);
}

void Rail::Awake() {
    // The left angle is negated so the two mouths lean opposite ways: 45 degrees gives -0.5 on the
    // left and 0.5 on the right.
    lAngle = -LeftEntranceAngle / kSlantDegrees;
    rAngle = RightEntranceAngle / kSlantDegrees;
}

void Rail::RailEnter(RailEntrance& ent, Ball& _ball) {
    TurnOffEntrance();
    const float x = ent.IsLeft ? lAngle : rAngle;
    ball = &_ball;
    if (_ball.Rig) {
        // The ball's old velocity plays no part; direction comes from the mouth's slant and force
        // from the entrance.
        _ball.Rig->SetVelocity(_ball.GetMaximumSpeed(
            platform::Vector3(x, BoundActor::kBoundDownY, 1.0f), ent.BoundForce));
    }
}

void Rail::TurnOffEntrance() {
    SetEntrances(false);
    StartSequence(ReopenEntrance());
}

void Rail::TurnOnEntrance() {
    SetEntrances(true);
}

void Rail::SetEntrances(bool enable) {
    if (LeftEntrance)
        LeftEntrance->SetEnabled(enable);
    if (RightEntrance)
        RightEntrance->SetEnabled(enable);
}

platform::Sequence Rail::ReopenEntrance() {
    co_await platform::WaitSeconds{RailResetTime};
    while (GamePaused())
        co_await platform::NextFrame{};
    TurnOnEntrance();
}
