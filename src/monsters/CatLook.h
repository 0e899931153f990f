#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

// Turns a cat figure's body and head towards the ball in play, within angle limits: the turn
// is an added z angle of Body and Head (figures whose local z axis is their vertical axis), the
// head also tilts about its x axis. A figure on the left of the table mirrors the turn.
class CatLook : public platform::Component {
public:
    float BodyAngleLimitMin = -30.0f;
    float BodyAngleLimitMax = 40.0f;
    float HeadAngleLimitMin = -10.0f;
    float HeadAngleLimitMax = 20.0f;
    float HeadUpdownLimitMin = -5.0f;
    float HeadUpdownLimitmax = 5.0f;
    bool IsLeft = false;
    platform::Ref<platform::GameObject> Body;
    platform::Ref<platform::GameObject> Head;

    void VisitFields(platform::FieldVisitor& v) override;
    // Mirrors the limits of a left figure and keeps the resting pose and the turn's reference
    // point.
    void Awake() override;
    void Update() override;

    // Turns towards a ball at `p`.
    void LookAt(const platform::Vector3& p);

private:
    platform::Vector3 originBodyAngle{0.0f};
    platform::Vector3 originHeadAngle{0.0f};
    platform::Vector2 currPos{0.0f};
};
