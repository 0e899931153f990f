/*
 * Catches a ball, pulls the spring back and fires. OnTriggerEnter shuts the trigger and raises
 * nowEngaging, then Shoot runs over many frames and undoes both at its end, so a second ball
 * cannot start a shot in between.
 */
#include "playfield/Shooter.h"

#include <glm/common.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "playfield/Ball.h"

using platform::Vector3;

void Shooter::VisitFields(platform::FieldVisitor& v) {
    v.Field("SpringObj", SpringObj);
    v.Field("Force", Force);
    v.Field("SpringTime", SpringTime);
    v.Field("SpringMoveVal", SpringMoveVal);
}

void Shooter::Awake() {
    trigger = GetComponent<platform::BoxCollider>();
    nowEngaging = false;
}

void Shooter::OnTriggerEnter(platform::Collider& other) {
    if (nowEngaging)
        return;
    if (!IsBall(other.gameObject()))
        return;
    if (trigger)
        trigger->SetEnabled(false);
    nowEngaging = true;
    StartSequence(Shoot(other.attachedRigidbody()));
}

void Shooter::SetSpringCollider(bool enabled) {
    if (!SpringObj)
        return;
    if (auto* box = SpringObj->GetComponent<platform::BoxCollider>())
        box->SetEnabled(enabled);
}

platform::Sequence Shooter::Shoot(platform::Ref<platform::Rigidbody> ballRig) {
    float t = 0.0f;
    const Vector3 p0 = SpringObj ? SpringObj->transform().localPosition() : Vector3(0.0f);
    // Half of SpringMoveVal is the real travel: 1.2 moves the spring back by 0.6.
    const Vector3 p1 = p0 - Vector3(0.0f, 0.0f, SpringMoveVal * 0.5f);
    while (t <= SpringTime) {
        if (SpringObj)
            SpringObj->transform().SetLocalPosition(glm::mix(p0, p1, t / SpringTime));
        // Set again every frame, so the ball stays pressed back while the spring moves. The Ref is
        // tested each time because the body may go away between frames.
        if (ballRig)
            ballRig->SetVelocity(Vector3(0.0f, kHoldSpeed, kHoldSpeed));
        t += platform::Time::deltaTime();
        co_await platform::NextFrame{};
    }
    if (ballRig)
        ballRig->SetVelocity(Vector3(0.0f, 0.0f, Force));
    // The spring's collider goes off before the spring jumps back to its rest position, so the
    // jump cannot strike the ball; it returns after kReopenDelay.
    SetSpringCollider(false);
    if (SpringObj)
        SpringObj->transform().SetLocalPosition(p0);
    co_await platform::WaitSeconds{kReopenDelay};
    SetSpringCollider(true);
    if (trigger)
        trigger->SetEnabled(true);
    nowEngaging = false;
}
