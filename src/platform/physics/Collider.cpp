/*
 * Keeps a collider registered with the physics world while it is enabled and tells that world to
 * refresh it when a property is set. The code here only reads world_ and record_: while world_ is
 * null, setters just store their value and OnDisable has nothing to remove.
 */
#include "platform/physics/Collider.h"

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace platform {

void Collider::SetTrigger(bool trigger) {
    if (isTrigger_ == trigger)
        return;
    isTrigger_ = trigger;
    ShapeChanged();
}

void Collider::SetCenter(const Vector3& center) {
    center_ = center;
    ShapeChanged();
}

void Collider::SetMaterial(const PhysicMaterial& material) {
    material_ = material;
    ShapeChanged();
}

// The record's owner wins when there is one. Otherwise the search climbs from this object through
// its parents, so the nearest active, enabled body is returned.
Rigidbody* Collider::attachedRigidbody() const {
    if (record_)
        return record_->tag.owner;
    for (const Transform* t = &transform(); t; t = t->parent()) {
        for (Rigidbody* body : t->gameObject().GetComponents<Rigidbody>()) {
            if (body->isActiveAndEnabled())
                return body;
        }
    }
    return nullptr;
}

void Collider::VisitFields(FieldVisitor& v) {
    v.Field("isTrigger", isTrigger_);
    v.Field("center", center_);
    v.Field("material", material_);
}

void Collider::OnEnable() {
    if (PhysicsSystem* system = PhysicsSystem::Current())
        system->world().AddCollider(*this);
}

void Collider::OnDisable() {
    if (world_)
        world_->RemoveCollider(*this);
}

void Collider::ShapeChanged() {
    if (world_)
        world_->RefreshCollider(*this);
}

}  // namespace platform
