/*
 * Holds a cylinder's radius, height and axis, reports each setter call to the base class so the
 * world can refresh the collider, and describes the geometry through Shape.
 */
#include "platform/physics/CylinderCollider.h"

#include <algorithm>

namespace platform {

void CylinderCollider::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}

void CylinderCollider::SetHeight(float height) {
    height_ = height;
    ShapeChanged();
}

void CylinderCollider::SetDirection(int direction) {
    direction_ = std::clamp(direction, 0, 2);
    ShapeChanged();
}

ColliderShape CylinderCollider::Shape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Cylinder;
    shape.radius = radius_;
    shape.height = height_;
    // Clamped again because VisitFields hands out direction_ itself, bypassing SetDirection; a
    // stored 7 is used as 2.
    shape.axis = std::clamp(direction_, 0, 2);
    return shape;
}

void CylinderCollider::VisitFields(FieldVisitor& v) {
    Collider::VisitFields(v);
    v.Field("radius", radius_);
    v.Field("height", height_);
    v.Field("direction", direction_);
}

}  // namespace platform
