#pragma once

#include "playfield/BoundActor.h"

namespace platform {
class BoxCollider;
}

// One of a pair of linked holes: a ball entering it is switched off, carried to the partner
// hole over CamFollowTime, held there for WarpTime and shot out along the partner's WarpPoint.
// Both holes stay closed from the entry until 0.1 s after the shot. A hole without a partner
// closes after its first ball and stays closed.
class Warp : public BoundActor {
public:
    platform::Ref<platform::BoxCollider> MyTrigger;
    platform::Ref<Warp> OtherWarp;
    // Its world position is where balls leave this hole; its local position is their direction.
    platform::Ref<platform::GameObject> WarpPoint;
    float CamFollowTime = 0.5f;
    float WarpTime = 0.5f;

    void VisitFields(platform::FieldVisitor& v) override;
    void OnTriggerEnter(platform::Collider& other) override;

    bool Busy() const { return busy; }

private:
    platform::Sequence WarpSequence(platform::Ref<platform::Rigidbody> rig);
    void SetTriggers(bool enable);
    platform::Vector3 ExitPosition() const;
    platform::Vector3 ExitDirection() const;

    bool busy = false;
};
