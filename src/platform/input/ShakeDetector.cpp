/*
 * Works on the length of the acceleration vector, so how the phone is held does not matter; a
 * reading of 0, as in free fall, is only 9.81 away and starts no shake.
 */
#include "platform/input/ShakeDetector.h"

#include <cmath>

namespace platform {

bool ShakeDetector::Feed(float x, float y, float z) {
    const float away = std::abs(std::sqrt(x * x + y * y + z * z) - kGravity);
    if (shaking_) {
        shaking_ = away > kSettled;
        return false;
    }
    shaking_ = away > kThreshold;
    return shaking_;
}

}  // namespace platform
