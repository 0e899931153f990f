#pragma once

#include "playfield/BoundActor.h"

namespace platform {
class Animator;
}

// A slingshot: a ball touching it is kicked sideways and up the table. Every hit weakens the
// kick by ForceDownValue down to MinForce; PowerResetTime after the last hit (never during a
// pause) the kick is back to full strength.
class TriangleBound : public BoundActor {
public:
    // The kick direction's y; GetMaximumSpeed replaces it by its own downward speed.
    static constexpr float kKickY = -1.0f;

    platform::Ref<platform::GameObject> EffectPosition;
    bool BoundLeft = false;
    float BoundUpForce = 20.0f;
    float UpRandomRange = 5.0f;
    float ForceDownValue = 0.0f;
    float PowerResetTime = 0.0f;
    float MinForce = 10.0f;
    platform::Ref<platform::GameObject> EffectPos;
    platform::Ref<platform::Animator> anim;

    void VisitFields(platform::FieldVisitor& v) override;
    void Awake() override;
    void OnCollisionEnter(const platform::Collision& collision) override;
    void Bound(platform::Rigidbody& rig) override;

    float OriginForce() const { return originForce; }

private:
    platform::Sequence PowerReset();

    float originForce = 0.0f;
    platform::Sequence ResetPower;
};
