#pragma once

#include <memory>

#include "platform/physics/BulletMath.h"
#include "platform/physics/ColliderShape.h"

namespace platform {

// Builds the Bullet shape of a collider at the object's (absolute) world scale.
class ShapeFactory {
public:
    static std::unique_ptr<btConvexShape> Create(const ColliderShape& shape, const Vector3& scale);
    // Half of the shape's thinnest dimension: how far it may move in one step without skipping
    // over anything.
    static float SmallestHalfExtent(const ColliderShape& shape, const Vector3& scale);
    static float Volume(const ColliderShape& shape, const Vector3& scale);

private:
    static btVector3 HalfExtents(const ColliderShape& shape, const Vector3& scale);
};

}  // namespace platform
