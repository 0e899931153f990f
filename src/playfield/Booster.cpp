#include "playfield/Booster.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "playfield/Ball.h"

namespace {
// A ball entering without z motion leaves with this multiple of the capped velocity.
constexpr float kStillBallBoost = 2.0f;
}  // namespace

void Booster::VisitFields(platform::FieldVisitor& v) {
    BoundActor::VisitFields(v);
    v.Field("DirectionObj", DirectionObj);
}

void Booster::OnTriggerEnter(platform::Collider& other) {
    platform::Rigidbody* rig = OneWayEntry(other, DirectionObj.get());
    if (!rig)
        return;
    BoundingNow();
    Bound(*rig);
}

void Booster::Bound(platform::Rigidbody& rig) {
    ball = BallOf(rig);
    if (!ball || !DirectionObj)
        return;
    const float vz = rig.velocity().z;
    const platform::Vector3 base =
        ball->GetMaximumSpeed(Normalized(DirectionObj->transform().forward()), BoundForce);
    // A ball without a speed cap cannot be compared with it: it gets the still-ball boost.
    const float scale =
        ball->MaximumSpeed > 0.0f ? kStillBallBoost - vz / ball->MaximumSpeed : kStillBallBoost;
    rig.SetVelocity(base * scale);
}
