/*
 * Adds the hinge to the physics world while it is enabled and forwards angle and velocity queries
 * to it. While world_ is null, both queries give 0 and OnDisable has nothing to remove. Enabling
 * without a current PhysicsSystem leaves the joint out of the simulation.
 */
#include "platform/physics/HingeJoint.h"

#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace platform {

float HingeJoint::angle() const {
    return world_ ? world_->HingeAngle(*this) : 0.0f;
}

float HingeJoint::velocity() const {
    return world_ ? world_->HingeVelocity(*this) : 0.0f;
}

void HingeJoint::VisitFields(FieldVisitor& v) {
    v.Field("connectedBody", connectedBody);
    v.Field("anchor", anchor);
    v.Field("axis", axis);
    v.Field("useSpring", useSpring);
    v.Field("spring", spring);
    v.Field("useLimits", useLimits);
    v.Field("limits", limits);
}

void HingeJoint::OnEnable() {
    if (PhysicsSystem* system = PhysicsSystem::Current())
        system->world().AddJoint(*this);
}

void HingeJoint::OnDisable() {
    if (world_)
        world_->RemoveJoint(*this);
}

}  // namespace platform
