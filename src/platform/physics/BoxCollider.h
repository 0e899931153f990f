#pragma once

#include "platform/physics/Collider.h"

namespace platform {

// A box of `size` (full edge lengths, before scale) around the centre.
class BoxCollider : public Collider {
public:
    const Vector3& size() const { return size_; }
    void SetSize(const Vector3& size);

    ColliderShape Shape() const override;
    void VisitFields(FieldVisitor& v) override;

private:
    Vector3 size_{1.0f};
};

}  // namespace platform
