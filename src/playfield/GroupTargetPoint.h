#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class TargetPoint;

// A bank of drop targets: once every target is down it waits ResetTime (longer while the game
// is paused), pays its bonus at the target that fell last and raises all its targets.
class GroupTargetPoint : public platform::Component {
public:
    std::vector<platform::Ref<TargetPoint>> Targets;
    platform::Vector3 lastPos{0.0f};
    float ResetTime = 1.0f;
    int Score = 1000;

    void VisitFields(platform::FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;

    void CheckAllDown(const platform::Vector3& pos);
    void StandAll();
    // Game over: raises every target without bonus.
    void ResetTarget();

private:
    platform::Sequence ResetSequence();

    platform::Sequence pendingReset;
};
