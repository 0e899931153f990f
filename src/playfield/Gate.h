#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {
class Rigidbody;
}
class Ball;
class GateEntrance;

// A tunnel with two mouths: a ball entering one mouth is hidden, moved to the other mouth and
// shot out of it at a random angle from that mouth's range. Both mouths stay closed from the
// entry until GateResetTime after the exit.
class Gate : public platform::Component {
public:
    // The y of the exit direction; GetMaximumSpeed replaces it by its own downward speed.
    static constexpr float kExitDownY = -5.0f;

    platform::Ref<GateEntrance> LeftEntrance;
    platform::Ref<GateEntrance> RightEntrance;
    float CameraMoveWaitTime = 0.3f;
    int LeftAngleMin = 0;
    int LeftAngleMax = 0;
    int RightAngleMin = 0;
    int RightAngleMax = 0;
    int AngleUnit = 5;
    float GateHideTime = 1.0f;
    float GateResetTime = 1.0f;

    void VisitFields(platform::FieldVisitor& v) override;

    // Hides the ball that entered the left (or right) mouth and starts carrying it across.
    void GateEnter(bool left, platform::Rigidbody& rig);
    // An exit direction for the left (or right) mouth: (sin a, -5, cos a) with a drawn from the
    // mouth's range and truncated to a multiple of AngleUnit; a = 0 points up the table.
    platform::Vector3 GetAngle(bool isLeft) const;

    bool Busy() const { return busy; }

private:
    platform::Sequence GateSequence(platform::Ref<Ball> ball, platform::Ref<GateEntrance> exit);
    void SetColliders(bool enable);

    bool busy = false;
};
