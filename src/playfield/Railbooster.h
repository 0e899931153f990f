#pragma once

#include "playfield/BoundActor.h"

// A speed-up pad on the ramp: a ball entering its trigger scores and goes on in its own
// direction at the capped speed.
class Railbooster : public BoundActor {
public:
    void OnTriggerEnter(platform::Collider& other) override;
    void Bound(platform::Rigidbody& rig) override;
};
