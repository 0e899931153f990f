#pragma once

#include "platform/physics/Collider.h"

namespace platform {

// A sphere around the centre; its radius is scaled by the largest axis of the object's scale.
class SphereCollider : public Collider {
public:
    float radius() const { return radius_; }
    void SetRadius(float radius);

    ColliderShape Shape() const override;
    void VisitFields(FieldVisitor& v) override;

private:
    float radius_ = 0.5f;
};

}  // namespace platform
