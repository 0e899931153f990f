/*
 * Scores a ball that enters the trigger, then Bound resets its velocity along its present heading.
 */
#include "playfield/Railbooster.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "playfield/Ball.h"

void Railbooster::OnTriggerEnter(platform::Collider& other) {
    if (!IsBallHit(other.gameObject()))
        return;
    BoundingNow();
    AddScore();
    if (platform::Rigidbody* rig = other.attachedRigidbody())
        Bound(*rig);
}

void Railbooster::Bound(platform::Rigidbody& rig) {
    ball = BallOf(rig);
    if (!ball)
        return;
    // Only the heading is kept; the new speed comes from GetMaximumSpeed and BoundForce.
    const platform::Vector3 d = Normalized(rig.velocity());
    rig.SetVelocity(ball->GetMaximumSpeed(AdjustZeroVelocity(d), BoundForce));
}
