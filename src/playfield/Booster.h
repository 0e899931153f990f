#pragma once

#include "playfield/BoundActor.h"

// A one-way speed-up pad: a ball entering its trigger along the pad's direction leaves along
// DirectionObj's forward axis, faster the slower it came in; a ball going the other way passes.
class Booster : public BoundActor {
public:
    platform::Ref<platform::GameObject> DirectionObj;

    void VisitFields(platform::FieldVisitor& v) override;
    void OnTriggerEnter(platform::Collider& other) override;
    void Bound(platform::Rigidbody& rig) override;
};
