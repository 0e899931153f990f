#pragma once

#include "platform/physics/Collider.h"

namespace platform {

// A solid cylinder around the centre, `height` long along the local axis `direction`
// (0 = x, 1 = y, 2 = z). The radius is scaled by the larger of the two other axes' scales.
class CylinderCollider : public Collider {
public:
    float radius() const { return radius_; }
    void SetRadius(float radius);
    float height() const { return height_; }
    void SetHeight(float height);
    int direction() const { return direction_; }
    void SetDirection(int direction);

    ColliderShape Shape() const override;
    void VisitFields(FieldVisitor& v) override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace platform
