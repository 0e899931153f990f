#pragma once

#include "platform/core/Component.h"

namespace platform {
class Collider;
}
class Ball;
class RailEntrance;

// A ramp with two mouths: a ball entering a mouth going up the table is sent along the ramp at
// that mouth's slant, and both mouths close for RailResetTime (longer while the game is paused).
class Rail : public platform::Component {
public:
    platform::Ref<platform::Collider> LeftEntrance;
    platform::Ref<platform::Collider> RightEntrance;
    float RailResetTime = 1.0f;
    float LeftEntranceAngle = 0.0f;
    float RightEntranceAngle = 0.0f;

    void VisitFields(platform::FieldVisitor& v) override;
    void Awake() override;

    void RailEnter(RailEntrance& ent, Ball& ball);
    void TurnOffEntrance();
    void TurnOnEntrance();

    // The x of the ramp direction from each mouth (its z is 1).
    float LeftSlant() const { return lAngle; }
    float RightSlant() const { return rAngle; }
    Ball* LastBall() const { return ball.get(); }

private:
    platform::Sequence ReopenEntrance();
    void SetEntrances(bool enable);

    platform::Ref<Ball> ball;
    float lAngle = 0.0f;
    float rAngle = 0.0f;
};
