/*
 * Maps the time spent in a state to a time inside its clip.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace platform {

float AnimationClip::LocalTime(float stateTime, bool loop) const {
    if (length <= 0.0f)
        return 0.0f;
    if (!loop)
        return std::clamp(stateTime, 0.0f, length);
    const float wrapped = std::fmod(stateTime, length);
    // fmod keeps the sign of stateTime: -0.5 in a clip of length 2 becomes 1.5.
    return wrapped < 0.0f ? wrapped + length : wrapped;
}

}  // namespace platform
