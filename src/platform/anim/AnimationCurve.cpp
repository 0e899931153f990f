/*
 * Evaluates a curve from the two keys around a time, mixing them or holding the earlier one.
 */
#include "platform/anim/AnimationCurve.h"

#include <algorithm>

namespace platform {

Vector3 AnimationCurve::Evaluate(float time) const {
    if (time <= keys.front().time)
        return keys.front().value;
    if (time >= keys.back().time)
        return keys.back().value;
    // The checks above leave a time strictly between the first and last key, so next and the key
    // before it both exist.
    const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                       [](float t, const Keyframe& key) { return t < key.time; });
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    if (interpolation == Interpolation::Step || property == AnimatedProperty::Active) {
        return a.value;
    }
    const float span = b.time - a.time;
    // Keys at 1 and 3 with time 1.5 give 0.25.
    const float f = span > 0.0f ? (time - a.time) / span : 1.0f;
    return glm::mix(a.value, b.value, f);
}

}  // namespace platform
