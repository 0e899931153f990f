#pragma once

#include <string_view>

namespace platform {

// Why the desktop rewarded-video SDK could not load or show a video.
enum class RewardedVideoError {
    NotInitialized = 1,
    NoFill = 2,
    NeedConnection = 3,
    ShowFailed = 4,
};

std::string_view ToString(RewardedVideoError error);

}  // namespace platform
