/*
 * Gives each rewarded-video error code its enumerator's name as text, and "Unknown" for a value
 * outside the enum.
 */
#include "platform/ads/RewardedVideoError.h"

namespace platform {

std::string_view ToString(RewardedVideoError error) {
    switch (error) {
        case RewardedVideoError::NotInitialized:
            return "NotInitialized";
        case RewardedVideoError::NoFill:
            return "NoFill";
        case RewardedVideoError::NeedConnection:
            return "NeedConnection";
        case RewardedVideoError::ShowFailed:
            return "ShowFailed";
    }
    return "Unknown";
}

}  // namespace platform
