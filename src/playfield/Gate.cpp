/*
 * Carries a ball between two mouths in a timed sequence. GateEnter hides the ball and plays the
 * entry effect, then GateSequence closes both mouths, moves the ball, waits out any pause and
 * shoots it along GetAngle's direction. Ball and exit are tested again after waits because either
 * may be gone, and the mouths reopen even if the ball is.
 */
#include "playfield/Gate.h"

#include <cmath>

#include <glm/trigonometric.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/physics/Rigidbody.h"
#include "playfield/Ball.h"
#include "playfield/GamePause.h"
#include "playfield/GateEntrance.h"

void Gate::VisitFields(platform::FieldVisitor& v) {
    v.Field("LeftEntrance", LeftEntrance);
    v.Field("RightEntrance", RightEntrance);
    v.Field("CameraMoveWaitTime", CameraMoveWaitTime);
    v.Field("LeftAngleMin", LeftAngleMin);
    v.Field("LeftAngleMax", LeftAngleMax);
    v.Field("RightAngleMin", RightAngleMin);
    v.Field("RightAngleMax", RightAngleMax);
    v.Field("AngleUnit", AngleUnit);
    v.Field("GateHideTime", GateHideTime);
    v.Field("GateResetTime", GateResetTime);
}

void Gate::GateEnter(bool left, platform::Rigidbody& rig) {
    Ball* ball = rig.gameObject().GetComponent<Ball>();
    if (!ball)
        return;
    ball->SetInvisible(false, false);
    const platform::Ref<GateEntrance>& entered = left ? LeftEntrance : RightEntrance;
    if (entered)
        entered->RunInEffect();
    StartSequence(GateSequence(ball, left ? RightEntrance : LeftEntrance));
}

platform::Vector3 Gate::GetAngle(bool isLeft) const {
    // Integer division drops the remainder towards zero: with a unit of 5, a drawn 47 becomes 45
    // and -47 becomes -45.
    int angle = isLeft ? platform::Random::Range(LeftAngleMin, LeftAngleMax)
                       : platform::Random::Range(RightAngleMin, RightAngleMax);
    // Without a unit there is nothing to round to: the drawn angle is used as it is.
    if (AngleUnit != 0)
        angle = angle / AngleUnit * AngleUnit;
    const float theta = glm::radians(static_cast<float>(angle));
    return platform::Vector3(std::sin(theta), kExitDownY, std::cos(theta));
}

void Gate::SetColliders(bool enable) {
    if (LeftEntrance)
        LeftEntrance->SetCollider(enable);
    if (RightEntrance)
        RightEntrance->SetCollider(enable);
}

platform::Sequence Gate::GateSequence(platform::Ref<Ball> ball, platform::Ref<GateEntrance> exit) {
    busy = true;
    SetColliders(false);
    co_await platform::WaitSeconds{CameraMoveWaitTime};
    // The ball moves while still hidden, and is placed again just before release in case it or the
    // exit has moved since.
    if (ball && exit)
        ball->transform().SetPosition(exit->transform().position());
    // The earlier wait is subtracted so that GateHideTime covers the whole hidden time: by default
    // 1.0 - 0.3 leaves 0.7 s, and a pause adds to it.
    co_await platform::WaitSeconds{GateHideTime - CameraMoveWaitTime};
    while (GamePaused())
        co_await platform::NextFrame{};
    if (exit)
        exit->RunOutEffect();
    // Recorded at the exit: if the ball was already gone, the reopening below does not wait for a
    // pause to end.
    const bool ballLeft = static_cast<bool>(ball);
    if (ball && exit) {
        ball->transform().SetPosition(exit->transform().position());
        ball->SetInvisible(true, false);
        if (ball->Rig)
            ball->Rig->SetVelocity(ball->GetMaximumSpeed(GetAngle(exit->IsLeft), exit->BoundForce));
    }
    co_await platform::WaitSeconds{GateResetTime};
    if (ballLeft) {
        while (GamePaused())
            co_await platform::NextFrame{};
    }
    SetColliders(true);
    busy = false;
}
