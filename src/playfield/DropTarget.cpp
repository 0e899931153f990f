/*
 * Turns ball contacts into score, velocity and animator requests along two paths. The target's own
 * collisions and triggers go through FrontHit, while contacts relayed from a child collider arrive
 * in CollsionEnterChildToParent. A front hit sets nowBound and switches both colliders off, and
 * they stay off until StandAnimationDone calls CollisionOn. Derived classes add their reaction to
 * a knock-down in OnKnockedDown.
 */
#include "playfield/DropTarget.h"

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "playfield/Ball.h"
#include "playfield/TableHub.h"

using platform::Vector3;

void DropTarget::VisitFields(platform::FieldVisitor& v) {
    BoundActor::VisitFields(v);
    v.Field("HitEffect", HitEffect);
    v.Field("BackBoundForce", BackBoundForce);
    v.Field("Down", Down);
    v.Field("Anim", Anim);
    v.Field("Back", Back);
    v.Field("Front", Front);
}

void DropTarget::OnCollisionEnter(const platform::Collision& collision) {
    if (collision.gameObject)
        FrontHit(*collision.gameObject, collision.rigidbody);
}

void DropTarget::OnTriggerEnter(platform::Collider& other) {
    FrontHit(other.gameObject(), other.attachedRigidbody());
}

void DropTarget::FrontHit(platform::GameObject& other, platform::Rigidbody* rig) {
    if (!IsBallHit(other))
        return;
    // The target locks itself before scoring and kicking. A ball without a rigidbody still scores
    // and knocks the target down; only the kick is skipped.
    BoundingNow();
    AddScore();
    PlayTableSound(SoundName::Target);
    if (rig)
        Bound(*rig);
}

void DropTarget::BoundingNow() {
    nowBound = true;
    SetColliders(false);
    Down = true;
    SetState(kStateDown);
    OnKnockedDown();
}

void DropTarget::CollisionOn() {
    Down = false;
    SetColliders(true);
    nowBound = false;
}

void DropTarget::Bound(platform::Rigidbody& rig) {
    if (HitEffect) {
        HitEffect->Stop();
        HitEffect->Play();
    }
    ball = BallOf(rig);
    if (!ball)
        return;
    const Vector3 direction = AdjustZeroVelocity(ParentForward());
    rig.SetVelocity(ball->GetMaximumSpeed(direction, BoundForce));
}

void DropTarget::CollsionEnterChildToParent(const platform::Collision& col) {
    // A target that is down ignores back contacts until CollisionOn clears nowBound.
    if (nowBound || !col.gameObject)
        return;
    if (IsBallHit(*col.gameObject) && col.rigidbody) {
        ball = BallOf(*col.rigidbody);
        const Vector3 direction = AdjustZeroVelocity(-BackForward());
        // The push is a plain product, unlike the front kick's GetMaximumSpeed: a BoundForce of 2
        // with the default BackBoundForce of 80 multiplies the direction by 160.
        col.rigidbody->SetVelocity(direction * BoundForce * BackBoundForce);
        // No new request is made while the back-hit state is already playing.
        if (!Anim || !Anim->GetCurrentStateInfo().IsName(kBackHitState))
            SetState(kStateBackHit);
    }
    nowBound = false;
}

void DropTarget::SetStand() {
    SetState(kStateStandUp);
}

void DropTarget::StandAnimationDone() {
    CollisionOn();
}

void DropTarget::SetColliders(bool on) {
    if (Back)
        Back->SetEnabled(on);
    if (Front) {
        Front->SetEnabled(on);
        Front->transform().SetLocalEulerAngles(
            Vector3(on ? kFrontStandingAngle : kFrontDownAngle, 0.0f, 0.0f));
    }
}

void DropTarget::SetState(int state) {
    if (Anim)
        Anim->SetInteger("State", state);
}

// Falls back in steps: the back collider's axis, then the parent's, then the target's own when it
// has no parent.
Vector3 DropTarget::BackForward() const {
    return Back ? Normalized(Back->transform().forward()) : ParentForward();
}

Vector3 DropTarget::ParentForward() const {
    const platform::Transform* parent = transform().parent();
    return Normalized(parent ? parent->forward() : transform().forward());
}
