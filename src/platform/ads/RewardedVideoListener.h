#pragma once

#include <string>

#include "platform/ads/RewardedVideoError.h"

namespace platform {

// The rewarded-video SDK's basic listener: what happened to the load and the show of a video.
// `adnwName` names the advert network that served the video.
class RewardedVideoListener {
public:
    virtual ~RewardedVideoListener() = default;
    virtual void VAMPDidReceive(const std::string& placementId, const std::string& adnwName) = 0;
    virtual void VAMPDidFailToLoad(RewardedVideoError error, const std::string& placementId) = 0;
    virtual void VAMPDidFailToShow(RewardedVideoError error, const std::string& placementId) = 0;
    // The video was watched to the end: the reward is due.
    virtual void VAMPDidComplete(const std::string& placementId, const std::string& adnwName) = 0;
    virtual void VAMPDidClose(const std::string& placementId, const std::string& adnwName) = 0;
    virtual void VAMPDidExpired(const std::string& placementId) = 0;
};

}  // namespace platform
