#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/JointSpring.h"

namespace platform {
class HingeJoint;
}

// One flipper bat on a hinge joint: pressing swings it to PressedPosition with a strong spring,
// releasing swings it back to RestPosition with the same spring.
class Flipper : public platform::Component {
public:
    // The hinge spring's damper, the same in both directions.
    static constexpr float kDamper = 10.0f;

    float RestPosition = 0.0f;
    float PressedPosition = 45.0f;
    // Spring strength in thousands.
    float HitStrength = 100.0f;

    void VisitFields(platform::FieldVisitor& v) override;
    void Awake() override;
    void LateUpdate() override;
    // A pressed bat clicks when a ball (physics layer 9) touches it.
    void OnCollisionEnter(const platform::Collision& collision) override;

    void InputAct(bool activate);
    bool Activated() const { return activate; }
    const platform::JointSpring& Spring() const { return spring; }

private:
    platform::Ref<platform::HingeJoint> hinge;
    platform::JointSpring spring;
    float hitStrength = 0.0f;
    platform::Vector3 origin{0.0f};
    bool activate = false;
};
