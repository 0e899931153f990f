#pragma once

#include "platform/core/Component.h"
#include "platform/core/EnumName.h"
#include "platform/core/Math.h"

namespace platform {

class PhysicsWorld;
struct BodyRecord;

// How AddForce interprets its vector.
enum class ForceMode {
    Force = 0,           // mass * distance / s^2, spread over the next physics step
    Acceleration = 1,    // distance / s^2 over the next step, whatever the mass
    Impulse = 2,         // mass * distance / s, applied at once
    VelocityChange = 3,  // distance / s, applied at once, whatever the mass
};

// How hard the world works to keep a fast body from passing through thin colliders. Every
// continuous mode sweeps the body's motion each step (against solid colliders it stops at the
// first surface, against triggers it reports every one it passed); Discrete only tests the
// positions at the ends of the steps.
enum class CollisionDetectionMode {
    Discrete = 0,
    Continuous = 1,
    ContinuousDynamic = 2,
    ContinuousSpeculative = 3,
};
constexpr auto EnumNames(CollisionDetectionMode) {
    using enum CollisionDetectionMode;
    return std::to_array<EnumName<CollisionDetectionMode>>(
        {{Discrete, "Discrete"},
         {Continuous, "Continuous"},
         {ContinuousDynamic, "ContinuousDynamic"},
         {ContinuousSpeculative, "ContinuousSpeculative"}});
}

// A simulated body. Its colliders are those on its object and on child objects without a body
// of their own. A dynamic body is moved by the simulation and written back to its transform
// after every step; writing the transform teleports it. A kinematic body is not simulated: it
// follows its transform and pushes dynamic bodies out of the way.
class Rigidbody : public Component {
public:
    Vector3 velocity() const { return velocity_; }
    void SetVelocity(const Vector3& velocity);
    // Radians per second about each world axis.
    Vector3 angularVelocity() const { return angularVelocity_; }
    void SetAngularVelocity(const Vector3& angularVelocity);

    float mass() const { return mass_; }
    void SetMass(float mass);
    // Linear and angular drag: the speed shrinks by the factor 1 / (1 + drag * dt) each step.
    float drag() const { return drag_; }
    void SetDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float angularDrag);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool useGravity);

    bool isKinematic() const { return isKinematic_; }
    // Switching keeps the velocity by default: a velocity set while kinematic is what the body
    // moves with once it is dynamic again. With keepVelocity false the velocity becomes zero.
    void SetKinematic(bool kinematic, bool keepVelocity = true);

    // A dynamic body that has rested for a while sleeps until something touches, moves or
    // pushes it; a sleeping body costs the simulation nothing.
    bool IsSleeping() const;

    CollisionDetectionMode collisionDetectionMode() const { return detection_; }
    void SetCollisionDetectionMode(CollisionDetectionMode mode);

    // Does nothing to a kinematic body.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);

    void VisitFields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;

    void PropertiesChanged();

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    CollisionDetectionMode detection_ = CollisionDetectionMode::Discrete;

    Vector3 velocity_{0.0f};
    Vector3 angularVelocity_{0.0f};
    Vector3 pendingForce_{0.0f};
    PhysicsWorld* world_ = nullptr;
    BodyRecord* record_ = nullptr;
};

}  // namespace platform
