#pragma once

#include "playfield/BoundActor.h"

class Gate;

// One mouth of a gate tunnel: a ball entering its trigger scores and is handed to the tunnel.
// The mouth shows InEffect when a ball goes in and OutEffect when one comes out.
class GateEntrance : public BoundActor {
public:
    float EffectTime = 0.5f;
    platform::Ref<platform::GameObject> InEffect;
    platform::Ref<platform::GameObject> OutEffect;
    bool IsLeft = false;
    platform::Ref<Gate> GateObj;

    void VisitFields(platform::FieldVisitor& v) override;
    void Awake() override;
    void OnTriggerEnter(platform::Collider& other) override;

    void SetCollider(bool enable);
    void RunInEffect();
    void RunOutEffect();

private:
    platform::Sequence RunEffect(platform::Ref<platform::GameObject> effect);

    platform::Ref<platform::Collider> myCollider;
};
