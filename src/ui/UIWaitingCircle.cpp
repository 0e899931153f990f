/*
 * Turns by an angle scaled with the frame's delta time, so the speed does not depend on frame
 * rate.
 */
#include "ui/UIWaitingCircle.h"

#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace {
constexpr float kDegreesPerSecond = 360.0f;
}

void UIWaitingCircle::Update() {
    transform().Rotate(
        platform::Vector3(0.0f, 0.0f, kDegreesPerSecond * platform::Time::deltaTime()));
}
