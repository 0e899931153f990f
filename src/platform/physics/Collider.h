#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/ColliderShape.h"
#include "platform/physics/PhysicMaterial.h"

namespace platform {

class PhysicsWorld;
class Rigidbody;
struct ColliderRecord;

// Base of the box, sphere and cylinder colliders. A solid collider takes part in contacts; a
// trigger only reports overlaps. The collider belongs to the nearest enabled Rigidbody on its
// object or an ancestor and moves with it; without one it is static and follows its transform.
// Its size follows the object's scale. A disabled collider, or one on an inactive object, takes
// part in nothing.
class Collider : public Component {
public:
    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& center);
    const PhysicMaterial& material() const { return material_; }
    void SetMaterial(const PhysicMaterial& material);

    // The body this collider moves with, or null when it is static.
    Rigidbody* attachedRigidbody() const;

    // The local geometry, before the object's scale and the centre offset.
    virtual ColliderShape Shape() const = 0;

    void VisitFields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    // A subclass changed its geometry: the world rebuilds this collider.
    void ShapeChanged();

private:
    friend class PhysicsWorld;

    bool isTrigger_ = false;
    Vector3 center_{0.0f};
    PhysicMaterial material_;
    PhysicsWorld* world_ = nullptr;
    ColliderRecord* record_ = nullptr;
};

}  // namespace platform
