/*
 * Turns a collider description and a world scale into a Bullet convex shape, its volume or its
 * thinnest half extent. HalfExtents does the scaling and clamping, and the three public methods
 * start from its result, so collision shape, volume and step limit agree on one size. Nothing is
 * stored between calls, and the caller owns the shape it gets.
 */
#include "platform/physics/ShapeFactory.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

constexpr float kMinExtent = 1e-3f;
constexpr float kDefaultMargin = 0.04f;

// Largest scale across the two axes other than `axis`, since a round cross-section can't stretch
// unevenly: scale (1, 3, 2) with axis 1 gives 2.
float RadialScale(const Vector3& scale, int axis) {
    float s = 0.0f;
    for (int i = 0; i < 3; ++i) {
        if (i != axis)
            s = std::max(s, scale[i]);
    }
    return s;
}

}  // namespace

btVector3 ShapeFactory::HalfExtents(const ColliderShape& shape, const Vector3& scale) {
    btVector3 half;
    switch (shape.kind) {
        case ColliderShape::Kind::Box:
            half = ToBullet(glm::abs(shape.size) * scale * 0.5f);
            break;
        case ColliderShape::Kind::Sphere: {
            const float r = std::abs(shape.radius) * std::max({scale.x, scale.y, scale.z});
            half = btVector3(r, r, r);
            break;
        }
        case ColliderShape::Kind::Cylinder: {
            const float r = std::abs(shape.radius) * RadialScale(scale, shape.axis);
            half = btVector3(r, r, r);
            // Replaces the radius on the cylinder's own axis with half its height. Radius 0.5,
            // height 2, axis 1 and scale (1, 3, 2) give (1, 3, 1).
            half[shape.axis] = std::abs(shape.height) * 0.5f * scale[shape.axis];
            break;
        }
    }
    // Keeps a flat or zero-sized collider from reaching Bullet with no thickness; a box of size
    // (2, 0, 4) at scale 1 becomes (1, 0.001, 2).
    for (int i = 0; i < 3; ++i)
        half[i] = std::max(half[i], kMinExtent);
    return half;
}

std::unique_ptr<btConvexShape> ShapeFactory::Create(const ColliderShape& shape,
                                                    const Vector3& scale) {
    const btVector3 half = HalfExtents(shape, scale);
    std::unique_ptr<btConvexShape> made;
    switch (shape.kind) {
        case ColliderShape::Kind::Box:
            made = std::make_unique<btBoxShape>(half);
            break;
        case ColliderShape::Kind::Sphere:
            // Returns before the margin is set, because Bullet treats a sphere's whole radius as
            // its margin.
            return std::make_unique<btSphereShape>(half.x());
        case ColliderShape::Kind::Cylinder:
            if (shape.axis == 0) {
                made = std::make_unique<btCylinderShapeX>(half);
            } else if (shape.axis == 2) {
                made = std::make_unique<btCylinderShapeZ>(half);
            } else {
                made = std::make_unique<btCylinderShape>(half);
            }
            break;
    }
    // The margin lies inside these shapes; keep it well below the thinnest side.
    made->setMargin(std::min(kDefaultMargin, 0.2f * half[half.minAxis()]));
    return made;
}

float ShapeFactory::SmallestHalfExtent(const ColliderShape& shape, const Vector3& scale) {
    const btVector3 half = HalfExtents(shape, scale);
    return half[half.minAxis()];
}

float ShapeFactory::Volume(const ColliderShape& shape, const Vector3& scale) {
    const btVector3 half = HalfExtents(shape, scale);
    switch (shape.kind) {
        case ColliderShape::Kind::Box:
            return 8.0f * half.x() * half.y() * half.z();
        case ColliderShape::Kind::Sphere:
            return 4.18879f * half.x() * half.x() * half.x();
        case ColliderShape::Kind::Cylinder: {
            // Either axis across the cylinder holds the radius; the modulo wraps axis 2 round to
            // 0.
            const float r = half[(shape.axis + 1) % 3];
            return 3.14159265f * r * r * 2.0f * half[shape.axis];
        }
    }
    return 0.0f;
}

}  // namespace platform
