#pragma once

#include "platform/core/Component.h"

class BoundActor;

// Sits on a child collider of a bounce actor and hands that collider's contacts to the actor, so
// one actor can react through several colliders.
class CollisionActor : public platform::Component {
public:
    platform::Ref<BoundActor> Parent;

    void VisitFields(platform::FieldVisitor& v) override;
    void OnCollisionEnter(const platform::Collision& collision) override;
};
