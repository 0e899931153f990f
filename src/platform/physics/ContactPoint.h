#pragma once

#include "platform/core/Math.h"

namespace platform {

class Collider;

// One point of a contact, seen from the object that receives the callback.
struct ContactPoint {
    // World position, halfway between the two surfaces.
    Vector3 point{0.0f};
    // Unit normal pointing from the other collider towards the receiving one.
    Vector3 normal{0.0f};
    // Distance between the surfaces; negative while they overlap.
    float separation = 0.0f;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

}  // namespace platform
