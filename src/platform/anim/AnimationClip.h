#pragma once

#include <string>
#include <vector>

#include "platform/anim/AnimationCurve.h"

namespace platform {

// A named set of curves played by an animator state.
class AnimationClip {
public:
    std::string name;
    // Seconds; 0 for a clip that only holds a pose.
    float length = 0.0f;
    std::vector<AnimationCurve> curves;

    // The clip time at `stateTime` seconds into a state: wrapped when looping, else held at the
    // end.
    float LocalTime(float stateTime, bool loop) const;
};

}  // namespace platform
