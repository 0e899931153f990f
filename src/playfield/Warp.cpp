/*
 * Carries a ball from this hole to its partner and shoots it out there. The trigger handler closes
 * the hole, scores and starts a sequence that hides the ball, moves it, waits, shows it again and
 * sets its velocity. That sequence closes both triggers at its start and reopens them at its end,
 * so the two holes act as one unit.
 */
#include "playfield/Warp.h"

#include <glm/common.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "playfield/Ball.h"

void Warp::VisitFields(platform::FieldVisitor& v) {
    BoundActor::VisitFields(v);
    v.Field("MyTrigger", MyTrigger);
    v.Field("OtherWarp", OtherWarp);
    v.Field("WarpPoint", WarpPoint);
    v.Field("CamFollowTime", CamFollowTime);
    v.Field("WarpTime", WarpTime);
}

void Warp::OnTriggerEnter(platform::Collider& other) {
    if (!IsBallHit(other.gameObject()))
        return;
    // Closed before the partner check, so a hole without a partner takes no second ball.
    if (MyTrigger)
        MyTrigger->SetEnabled(false);
    if (!OtherWarp)
        return;
    AddScore();
    StartSequence(WarpSequence(other.attachedRigidbody()));
}

platform::Vector3 Warp::ExitPosition() const {
    return WarpPoint ? WarpPoint->transform().position() : transform().position();
}

platform::Vector3 Warp::ExitDirection() const {
    // The local position serves as a direction, so only where WarpPoint lies from its parent's
    // origin counts, not how far. Without a WarpPoint the direction is zero.
    return WarpPoint ? Normalized(WarpPoint->transform().localPosition()) : platform::Vector3(0.0f);
}

void Warp::SetTriggers(bool enable) {
    if (MyTrigger)
        MyTrigger->SetEnabled(enable);
    if (OtherWarp && OtherWarp->MyTrigger)
        OtherWarp->MyTrigger->SetEnabled(enable);
}

platform::Sequence Warp::WarpSequence(platform::Ref<platform::Rigidbody> rig) {
    busy = true;
    // With no rigid body there is no ball to move, but the sequence still runs through and reopens
    // the triggers.
    platform::Ref<platform::GameObject> ballObject = rig ? &rig->gameObject() : nullptr;
    if (ballObject)
        ballObject->SetActive(false);
    SetTriggers(false);
    const platform::Ref<Warp> partner = OtherWarp;
    platform::Vector3 target = partner ? partner->ExitPosition() : ExitPosition();
    target.y = 0.0f;
    const platform::Vector3 from = ExitPosition();
    // At t = 0.25 of 0.5 s the ball is halfway. A CamFollowTime of zero skips the loop, and with
    // it the division.
    for (float t = 0.0f; t < CamFollowTime; t += platform::Time::deltaTime()) {
        if (ballObject)
            ballObject->transform().SetPosition(glm::mix(from, target, t / CamFollowTime));
        co_await platform::NextFrame{};
    }
    // The loop ends before the fraction reaches 1, so the exact end point is set here.
    if (ballObject)
        ballObject->transform().SetPosition(target);
    co_await platform::WaitSeconds{WarpTime};
    if (ballObject) {
        ballObject->SetActive(true);
        Ball* shot = ballObject->GetComponent<Ball>();
        if (shot && rig && partner)
            rig->SetVelocity(shot->GetMaximumSpeed(partner->ExitDirection(), BoundForce));
    }
    // The ball has just been shot from the partner's exit; the triggers stay closed a little
    // longer so it can get away.
    co_await platform::WaitSeconds{kBoundLockTime};
    SetTriggers(true);
    busy = false;
    CollisionOn();
}
