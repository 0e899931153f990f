/*
 * Keeps a body's settings and velocities in its own fields and passes changes on to the physics
 * world while it is registered there. Velocity setters go through PushVelocity and property
 * setters through RefreshBody; with world_ null both only store the value. OnEnable registers with
 * the current PhysicsSystem's world, if there is one, and OnDisable removes the body again.
 */
#include "platform/physics/Rigidbody.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {
namespace {
// This floor also keeps the division by mass_ in AddForce finite.
constexpr float kMinMass = 1e-4f;
}

void Rigidbody::SetVelocity(const Vector3& velocity) {
    velocity_ = velocity;
    if (world_)
        world_->PushVelocity(*this);
}

void Rigidbody::SetAngularVelocity(const Vector3& angularVelocity) {
    angularVelocity_ = angularVelocity;
    if (world_)
        world_->PushVelocity(*this);
}

void Rigidbody::SetMass(float mass) {
    if (mass < kMinMass) {
        Log::Warning("Rigidbody::SetMass() - mass {} raised to {}", mass, kMinMass);
    }
    mass_ = std::max(mass, kMinMass);
    PropertiesChanged();
}

void Rigidbody::SetDrag(float drag) {
    drag_ = std::max(drag, 0.0f);
    PropertiesChanged();
}

void Rigidbody::SetAngularDrag(float angularDrag) {
    angularDrag_ = std::max(angularDrag, 0.0f);
    PropertiesChanged();
}

void Rigidbody::SetUseGravity(bool useGravity) {
    useGravity_ = useGravity;
    PropertiesChanged();
}

void Rigidbody::SetKinematic(bool kinematic, bool keepVelocity) {
    if (!keepVelocity) {
        velocity_ = Vector3(0.0f);
        angularVelocity_ = Vector3(0.0f);
    }
    // No property changes in this case, but the velocity may just have been zeroed, so it is still
    // pushed.
    if (isKinematic_ == kinematic) {
        if (world_)
            world_->PushVelocity(*this);
        return;
    }
    isKinematic_ = kinematic;
    // Drops force gathered before the switch, so it cannot act in the new mode.
    pendingForce_ = Vector3(0.0f);
    PropertiesChanged();
}

bool Rigidbody::IsSleeping() const {
    return world_ && world_->IsSleeping(*this);
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode mode) {
    detection_ = mode;
    PropertiesChanged();
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (isKinematic_)
        return;
    switch (mode) {
        case ForceMode::Force:
            pendingForce_ += force;
            break;
        case ForceMode::Acceleration:
            // Scaled by the mass at the time of the call; a later SetMass does not rescale it.
            pendingForce_ += force * mass_;
            break;
        case ForceMode::Impulse:
            // With mass 2, an impulse of 6 adds 3 to the velocity.
            SetVelocity(velocity_ + force / mass_);
            break;
        case ForceMode::VelocityChange:
            SetVelocity(velocity_ + force);
            break;
    }
}

void Rigidbody::VisitFields(FieldVisitor& v) {
    v.Field("mass", mass_);
    v.Field("drag", drag_);
    v.Field("angularDrag", angularDrag_);
    v.Field("useGravity", useGravity_);
    v.Field("isKinematic", isKinematic_);
    v.Field("collisionDetectionMode", detection_);
}

void Rigidbody::OnEnable() {
    // VisitFields hands out mass_ directly, bypassing SetMass, so the floor is applied again
    // before the body is added.
    mass_ = std::max(mass_, kMinMass);
    if (PhysicsSystem* system = PhysicsSystem::Current())
        system->world().AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (world_)
        world_->RemoveBody(*this);
}

void Rigidbody::PropertiesChanged() {
    if (world_)
        world_->RefreshBody(*this);
}

}  // namespace platform
