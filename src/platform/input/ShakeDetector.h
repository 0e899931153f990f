#pragma once

namespace platform {

// Turns a phone's accelerometer readings (metres per second squared, gravity included) into
// shakes: a shake is reported once when the reading's size moves further than kThreshold from
// standard gravity, and again only after it has settled back within kSettled of it.
class ShakeDetector {
public:
    static constexpr float kGravity = 9.81f;
    static constexpr float kThreshold = 12.0f;
    static constexpr float kSettled = 4.0f;

    // True when this reading starts a shake.
    bool Feed(float x, float y, float z);

private:
    bool shaking_ = false;
};

}  // namespace platform
