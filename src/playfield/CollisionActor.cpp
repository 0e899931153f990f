/*
 * Forwards a child collider's collision to its Parent actor, or drops it without one.
 */
#include "playfield/CollisionActor.h"

#include "playfield/BoundActor.h"

void CollisionActor::VisitFields(platform::FieldVisitor& v) {
    v.Field("Parent", Parent);
}

void CollisionActor::OnCollisionEnter(const platform::Collision& collision) {
    if (Parent)
        Parent->CollsionEnterChildToParent(collision);
}
