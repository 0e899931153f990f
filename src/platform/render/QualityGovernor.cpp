/*
 * Averages clamped frame times over back-to-back windows; a target of 1/60 s trips above about
 * 20.8 ms, and the sums restart either way.
 */
#include "platform/render/QualityGovernor.h"

#include <algorithm>

namespace platform {

bool QualityGovernor::Observe(double frameSeconds, double targetSeconds) {
    seconds_ += std::clamp(frameSeconds, 0.0, kLongestFrame);
    if (++frames_ < kWindowFrames)
        return false;
    const double average = seconds_ / frames_;
    frames_ = 0;
    seconds_ = 0.0;
    return targetSeconds > 0.0 && average > targetSeconds * kSlack;
}

}  // namespace platform
