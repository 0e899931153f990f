/*
 * Keeps a sphere's radius and passes it on unscaled as a ColliderShape; a new radius is stored
 * before ShapeChanged is called.
 */
#include "platform/physics/SphereCollider.h"

namespace platform {

void SphereCollider::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}

ColliderShape SphereCollider::Shape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Sphere;
    shape.radius = radius_;
    return shape;
}

void SphereCollider::VisitFields(FieldVisitor& v) {
    Collider::VisitFields(v);
    v.Field("radius", radius_);
}

}  // namespace platform
