#pragma once

namespace platform {

class Rigidbody;
struct BodyRecord;
struct ColliderRecord;

// What the world knows of each Bullet collision object; stored as its user pointer.
struct ObjectTag {
    Rigidbody* owner = nullptr;  // the body the object moves with; null for a static collider
    bool trigger = false;
    bool dynamic = false;                // a simulated (non-kinematic) body
    BodyRecord* body = nullptr;          // set on a body's own object
    ColliderRecord* collider = nullptr;  // set on a standalone collider or trigger object
};

}  // namespace platform
