#pragma once

#include "platform/core/Math.h"
#include "playfield/BoundActor.h"

namespace platform {
class Animator;
class Collider;
class ParticleSystem;
}  // namespace platform

// What drop targets and coin targets share: a front hit scores, kicks the ball along the
// forward axis of the target's parent and knocks the target down, where it stays locked until
// a stand-up request has been played by its animator; a hit on the back collider pushes the
// ball away along the back's own backward axis without scoring. A back turned aside from its
// target (as on the table, where the backs slope down to one side) pushes the ball off to that
// side, so a ball resting against it cannot be pushed up and roll back onto it for ever.
class DropTarget : public BoundActor {
public:
    // Animator parameter "State": the requests a target makes of its animator.
    static constexpr int kStateNone = 0;
    static constexpr int kStateBackHit = 1;
    static constexpr int kStateDown = 2;
    static constexpr int kStateStandUp = 3;
    static constexpr const char* kBackHitState = "Target_01_back";
    // Front collider's local x angle while the target stands and while it is down. Standing,
    // the face is upright, as the scene lays it out, so a stand-up restores the face balls met
    // before the first knock-down.
    static constexpr float kFrontStandingAngle = -90.0f;
    static constexpr float kFrontDownAngle = 0.0f;

    platform::Ref<platform::ParticleSystem> HitEffect;
    float BackBoundForce = 80.0f;
    bool Down = false;
    platform::Ref<platform::Animator> Anim;
    platform::Ref<platform::Collider> Back;
    platform::Ref<platform::Collider> Front;

    void VisitFields(platform::FieldVisitor& v) override;
    void OnCollisionEnter(const platform::Collision& collision) override;
    void OnTriggerEnter(platform::Collider& other) override;

    void BoundingNow() override;
    void CollisionOn() override;
    void Bound(platform::Rigidbody& rig) override;
    void CollsionEnterChildToParent(const platform::Collision& col) override;

    // Asks the animator to stand the target up; StandAnimationDone follows once it has.
    void SetStand();
    void StandAnimationDone();

protected:
    // Runs after the target has been knocked down.
    virtual void OnKnockedDown() = 0;

private:
    void FrontHit(platform::GameObject& other, platform::Rigidbody* rig);
    void SetColliders(bool on);
    void SetState(int state);
    // The kick direction: the forward axis of the target's parent object, normalised.
    platform::Vector3 ParentForward() const;
    // The back push goes against the forward axis of the back collider (the parent's without one).
    platform::Vector3 BackForward() const;
};
