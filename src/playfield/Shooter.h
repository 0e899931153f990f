#pragma once

#include "platform/core/Component.h"

namespace platform {
class BoxCollider;
class Rigidbody;
}  // namespace platform

// The plunger lane: a trigger box that catches a ball, pulls the spring object back while
// holding the ball against it for SpringTime seconds, then fires the ball up the table at Force.
// It catches one ball at a time.
class Shooter : public platform::Component {
public:
    // The lane opens again this long after a shot.
    static constexpr float kReopenDelay = 0.2f;
    // While the spring is pulled the ball is held down and back against it at this velocity.
    static constexpr float kHoldSpeed = -10.0f;

    platform::Ref<platform::GameObject> SpringObj;
    float Force = 100.0f;
    float SpringTime = 1.0f;
    // Twice the distance the spring moves back.
    float SpringMoveVal = 1.2f;

    void VisitFields(platform::FieldVisitor& v) override;
    void Awake() override;
    void OnTriggerEnter(platform::Collider& other) override;

    bool NowEngaging() const { return nowEngaging; }

private:
    platform::Sequence Shoot(platform::Ref<platform::Rigidbody> ballRig);
    void SetSpringCollider(bool enabled);

    platform::Ref<platform::BoxCollider> trigger;
    bool nowEngaging = false;
};
