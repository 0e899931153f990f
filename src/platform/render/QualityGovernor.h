#pragma once

namespace platform {

// Watches the frame intervals of a windowed run and says when the automatic quality tier
// should be lowered for speed: when the frames of a whole window (two seconds at 60 fps) took
// a quarter longer on average than the target interval.
class QualityGovernor {
public:
    static constexpr int kWindowFrames = 120;
    static constexpr double kSlack = 1.25;
    // A single frame counts at most this long (a scene load or a window drag is no trend).
    static constexpr double kLongestFrame = 0.25;

    // One finished frame; true when the tier should go one step lighter now.
    bool Observe(double frameSeconds, double targetSeconds);

private:
    int frames_ = 0;
    double seconds_ = 0.0;
};

}  // namespace platform
