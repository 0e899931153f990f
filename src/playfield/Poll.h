#pragma once

#include "playfield/BoundActor.h"

namespace platform {
class Animator;
}

// A bumper: a ball touching it, or one of its children that forwards the contact, is sent off
// at exactly BoundForce, mostly down into the table, keeping its horizontal direction.
class Poll : public BoundActor {
public:
    platform::Ref<platform::Animator> Anim;
    platform::Ref<platform::GameObject> EffectPos;

    void VisitFields(platform::FieldVisitor& v) override;
    void OnCollisionEnter(const platform::Collision& collision) override;
    void CollsionEnterChildToParent(const platform::Collision& col) override;
    void Bound(platform::Rigidbody& rig) override;

private:
    void Hit(const platform::Collision& collision);
};
