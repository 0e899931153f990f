#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

// A flap hung across a lane that a passing ball sets swinging about its local x axis. It scores
// on every pass; armed by its lane mouth (FixVelocity.y < 0) it redirects one ball towards the
// next spinner of the lane.
class Spinner : public platform::Component {
public:
    // The first swing amplitude is twice the ball's speed, within these bounds (degrees).
    static constexpr float kMinSwingForce = 20.0f;
    static constexpr float kMaxSwingForce = 95.0f;
    // A half swing lasts this share of SwingTime.
    static constexpr float kHalfSwingShare = 0.06f;
    // Each half swing keeps this share of the previous amplitude; at or below kStopAmplitude the
    // flap only returns to rest.
    static constexpr float kSwingDamping = 0.65f;
    static constexpr float kStopAmplitude = 0.1f;
    // Seconds into a swing after which the spinner accepts a new ball.
    static constexpr float kBusyTime = 0.5f;
    // FixVelocity.y is set to this once used, which disarms the spinner.
    static constexpr float kUsedFixY = 99.0f;

    int Score = 100;
    float SwingTime = 2.0f;
    platform::Vector3 FixVelocity{0.0f};

    void VisitFields(platform::FieldVisitor& v) override;
    void OnTriggerEnter(platform::Collider& other) override;

    // Sets the first swing amplitude from the ball's speed (|vx| + |vz|).
    void GetMaxAngleByBallSpeed(float speed);
    // Plays the spinner sound and starts the swing over.
    void Swing();

    float SwingForce() const { return swingForce; }
    bool NowAct() const { return nowAct; }
    bool Armed() const { return FixVelocity.y < 0.0f; }
    // The flap's current angle about its local x axis, in (-180, 180].
    float CurrentAngle() const;

private:
    platform::Sequence SwingSequence();

    float swingForce = 0.0f;
    platform::Sequence swingCor;
    bool nowAct = false;
    bool reverse = false;
};
