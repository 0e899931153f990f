#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/ContactPoint.h"

namespace platform {

class Collider;
class GameObject;
class Rigidbody;

// The record handed to OnCollisionEnter: everything about the other side of a contact that has
// just begun. The pointers are valid during the callback only.
struct Collision {
    Collider* collider = nullptr;      // the other collider
    GameObject* gameObject = nullptr;  // the other collider's object
    Rigidbody* rigidbody = nullptr;    // the other collider's body, null for a static collider
    std::vector<ContactPoint> contacts;
    // Velocity of the other body relative to the receiving one just before the impact.
    Vector3 relativeVelocity{0.0f};
};

}  // namespace platform
