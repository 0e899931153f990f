/*
 * Turns a ball's contact into score, sound, animation and a new velocity. Direct contacts and
 * those forwarded by children meet in Hit, which ends by calling Bound for the push.
 */
#include "playfield/Poll.h"

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "playfield/TableHub.h"

void Poll::VisitFields(platform::FieldVisitor& v) {
    BoundActor::VisitFields(v);
    v.Field("Anim", Anim);
    v.Field("EffectPos", EffectPos);
}

void Poll::OnCollisionEnter(const platform::Collision& collision) {
    Hit(collision);
}

void Poll::CollsionEnterChildToParent(const platform::Collision& col) {
    Hit(col);
}

void Poll::Hit(const platform::Collision& collision) {
    if (!collision.gameObject || !IsBallHit(*collision.gameObject))
        return;
    BoundingNow();
    AddScore();
    PlayTableSound(SoundName::Bumper);
    if (Anim)
        Anim->SetTrigger("Bump");
    if (collision.rigidbody)
        Bound(*collision.rigidbody);
}

void Poll::Bound(platform::Rigidbody& rig) {
    TableHub* manager = TableHub::Current();
    if (manager && EffectPos)
        manager->Events.PlayEffect(TableEffect::Bumper, EffectPos->transform().position());
    // The incoming speed is dropped here and y is replaced, so x and z carry the old heading.
    const platform::Vector3 d = Normalized(rig.velocity());
    const platform::Vector3 v =
        RandomBound(AdjustZeroVelocity(platform::Vector3(d.x, kBoundDownY, d.z)));
    // Normalizing again after the random change makes the speed depend on BoundForce alone.
    rig.SetVelocity(Normalized(v) * BoundForce);
}
