/*
 * Holds a box's size and offers it as a collider shape and a visitable field.
 */
#include "platform/physics/BoxCollider.h"

namespace platform {

void BoxCollider::SetSize(const Vector3& size) {
    size_ = size;
    // Called after the assignment, so a Shape() call it triggers sees the new size.
    ShapeChanged();
}

ColliderShape BoxCollider::Shape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Box;
    shape.size = size_;
    return shape;
}

void BoxCollider::VisitFields(FieldVisitor& v) {
    Collider::VisitFields(v);
    v.Field("size", size_);
}

}  // namespace platform
