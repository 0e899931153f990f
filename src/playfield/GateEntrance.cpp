/*
 * Handles the trigger, collider and effects of one mouth. An entering ball scores and is passed to
 * GateObj together with IsLeft, and the tunnel in turn calls SetCollider, RunInEffect and
 * RunOutEffect on its mouths.
 */
#include "playfield/GateEntrance.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "playfield/Gate.h"

void GateEntrance::VisitFields(platform::FieldVisitor& v) {
    BoundActor::VisitFields(v);
    v.Field("EffectTime", EffectTime);
    v.Field("InEffect", InEffect);
    v.Field("OutEffect", OutEffect);
    v.Field("IsLeft", IsLeft);
    v.Field("GateObj", GateObj);
}

void GateEntrance::Awake() {
    myCollider = GetComponent<platform::Collider>();
    if (InEffect)
        InEffect->SetActive(false);
    if (OutEffect)
        OutEffect->SetActive(false);
}

void GateEntrance::OnTriggerEnter(platform::Collider& other) {
    if (!IsBallHit(other.gameObject()))
        return;
    AddScore();
    BoundingNow();
    platform::Rigidbody* rig = other.attachedRigidbody();
    // Without a tunnel or a rigidbody the entry has still scored; only the transfer is skipped.
    if (GateObj && rig)
        GateObj->GateEnter(IsLeft, *rig);
}

void GateEntrance::SetCollider(bool enable) {
    if (myCollider)
        myCollider->SetEnabled(enable);
}

void GateEntrance::RunInEffect() {
    StartSequence(RunEffect(InEffect));
}

void GateEntrance::RunOutEffect() {
    StartSequence(RunEffect(OutEffect));
}

platform::Sequence GateEntrance::RunEffect(platform::Ref<platform::GameObject> effect) {
    if (!effect)
        co_return;
    if (effect->activeSelf()) {
        effect->SetActive(false);
        // An effect that is still showing stays off for one frame before it restarts. It may be
        // destroyed during that frame, hence the second test below.
        co_await platform::NextFrame{};
    }
    if (!effect)
        co_return;
    effect->SetActive(true);
    co_await platform::WaitSeconds{EffectTime};
    if (effect)
        effect->SetActive(false);
}
