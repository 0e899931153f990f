#pragma once

#include "platform/core/Component.h"

// The player's nudge: Space on a desktop or a shake of the phone gives the table a small push
// during play, which every ball feels as a change of velocity up the table and to a random side.
// After a nudge the table ignores the next ones for CoolDown seconds.
class TableNudge : public platform::Component {
public:
    float NudgeUpSpeed = 8.0f;
    float NudgeSideSpeed = 4.0f;
    float CoolDown = 1.0f;

    void VisitFields(platform::FieldVisitor& v) override;
    void Update() override;

    // Pushes every ball in play unless the cool-down is running; true when it pushed.
    bool Nudge();

    static long long Nudges() { return nudges; }

private:
    static inline long long nudges = 0;
    double lastNudge = -1e9;
};
