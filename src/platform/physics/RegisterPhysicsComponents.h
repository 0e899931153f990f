#pragma once

namespace platform {

// Makes Rigidbody, BoxCollider, SphereCollider, CylinderCollider and HingeJoint loadable from
// scene files.
void RegisterPhysicsComponents();

}  // namespace platform
