/*
 * Filters what enters the trigger and passes a rising ball to the ramp, then scores.
 */
#include "playfield/RailEntrance.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "playfield/Ball.h"
#include "playfield/Rail.h"

void RailEntrance::VisitFields(platform::FieldVisitor& v) {
    BoundActor::VisitFields(v);
    v.Field("IsLeft", IsLeft);
    v.Field("RailObj", RailObj);
}

void RailEntrance::OnTriggerEnter(platform::Collider& other) {
    if (!IsBallHit(other.gameObject()))
        return;
    platform::Rigidbody* rig = other.attachedRigidbody();
    Ball* entering = rig ? BallOf(*rig) : nullptr;
    // Negative z means the ball is coming down. It leaves before the score, with nowBound cleared;
    // a z of exactly zero still counts as entering.
    if (!entering || !RailObj || rig->velocity().z < 0.0f) {
        nowBound = false;
        return;
    }
    RailObj->RailEnter(*this, *entering);
    AddScore();
    BoundingNow();
}
