#pragma once

#include "platform/core/Math.h"

namespace platform {

// The unscaled local geometry of a collider, as each collider type describes it to the
// physics world.
struct ColliderShape {
    enum class Kind { Box, Sphere, Cylinder };
    Kind kind = Kind::Box;
    Vector3 size{1.0f};   // box: full edge lengths
    float radius = 0.5f;  // sphere and cylinder
    float height = 2.0f;  // cylinder: length along its axis
    int axis = 1;         // cylinder: 0 = x, 1 = y, 2 = z
};

}  // namespace platform
