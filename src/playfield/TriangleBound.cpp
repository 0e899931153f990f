/*
 * Kicks a ball that touches the slingshot and lets repeated hits weaken the kick for a while. A
 * collision plays the sound, scores, and then has Bound set the ball's velocity, request the
 * effects, lower BoundForce and restart the recovery timer. BoundForce is therefore live state,
 * and the full strength is held in originForce.
 */
#include "playfield/TriangleBound.h"

#include <algorithm>

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "playfield/Ball.h"
#include "playfield/GamePause.h"
#include "playfield/TableHub.h"

void TriangleBound::VisitFields(platform::FieldVisitor& v) {
    BoundActor::VisitFields(v);
    v.Field("EffectPosition", EffectPosition);
    v.Field("BoundLeft", BoundLeft);
    v.Field("BoundUpForce", BoundUpForce);
    v.Field("UpRandomRange", UpRandomRange);
    v.Field("ForceDownValue", ForceDownValue);
    v.Field("PowerResetTime", PowerResetTime);
    v.Field("MinForce", MinForce);
    v.Field("EffectPos", EffectPos);
    v.Field("anim", anim);
}

void TriangleBound::Awake() {
    // Recovery restores this value, so it must be taken before the first hit lowers BoundForce.
    originForce = BoundForce;
}

void TriangleBound::OnCollisionEnter(const platform::Collision& collision) {
    if (!collision.gameObject || !IsBallHit(*collision.gameObject))
        return;
    PlayTableSound(SoundName::Slingshot);
    AddScore();
    BoundingNow();
    if (collision.rigidbody)
        Bound(*collision.rigidbody);
}

void TriangleBound::Bound(platform::Rigidbody& rig) {
    if (anim)
        anim->SetTrigger("Hit");
    TableHub* manager = TableHub::Current();
    if (manager && EffectPos)
        manager->Events.PlayEffect(TableEffect::Slingshot, EffectPos->transform().position());
    ball = BallOf(rig);
    if (ball) {
        // BoundLeft picks the sign of x. With the default 20 and 5, z falls between 15 and 25.
        const platform::Vector3 direction(
            BoundLeft ? -BoundForce : BoundForce, kKickY,
            BoundUpForce + platform::Random::Range(-UpRandomRange, UpRandomRange));
        rig.SetVelocity(ball->GetMaximumSpeed(direction, BoundForce));
    }
    if (manager && EffectPosition)
        manager->Events.PlayEffect(TableEffect::Hit, EffectPosition->transform().position());
    // The hit just made used the old force. From 40, with a step of 8 and a minimum of 10, the
    // kicks run 40, 32, 24, 16, 10.
    BoundForce = std::max(BoundForce - ForceDownValue, MinForce);
    // Without this stop, an earlier hit's timer would restore full strength too soon after the
    // latest one.
    if (ResetPower.Valid())
        StopSequence(ResetPower);
    ResetPower = StartSequence(PowerReset());
}

platform::Sequence TriangleBound::PowerReset() {
    co_await platform::WaitSeconds{PowerResetTime};
    // If the wait ends during a pause, the reset is held back until play resumes.
    while (GamePaused())
        co_await platform::NextFrame{};
    BoundForce = originForce;
}
