#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/physics/JointLimits.h"
#include "platform/physics/JointSpring.h"

namespace platform {

class PhysicsWorld;
struct JointRecord;
class Rigidbody;

// Lets the Rigidbody on the same object turn about one axis through `anchor`, relative to
// `connectedBody` or, without one, to the world. The angle is 0 in the pose the joint was
// created in and grows with a right-handed turn about the axis. With useLimits the angle stays
// within limits; with useSpring the spring pulls it towards spring.targetPosition.
// anchor, axis and connectedBody are read when the joint is created (on enable, or when one of
// its bodies is enabled again); spring and limits are read every physics step.
class HingeJoint : public Component {
public:
    Ref<Rigidbody> connectedBody;
    Vector3 anchor{0.0f};            // in the object's local space
    Vector3 axis{1.0f, 0.0f, 0.0f};  // in the object's local space
    bool useSpring = false;
    JointSpring spring;
    bool useLimits = false;
    JointLimits limits;

    // Degrees, and degrees per second; 0 while the joint is not simulated.
    float angle() const;
    float velocity() const;

    void VisitFields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    JointRecord* record_ = nullptr;
};

}  // namespace platform
