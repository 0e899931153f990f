#pragma once

#include <string>

#include "ads/AdCallback.h"
#include "platform/ads/RewardedVideoAdvancedListener.h"
#include "platform/ads/RewardedVideoListener.h"
#include "platform/core/Component.h"

namespace platform {
class RewardedVideoSdk;
}

namespace Dovu3::ADG {

// The rewarded-video slot: initialises the rewarded-video SDK, keeps one video loaded, shows it
// on request and tells the requester by a text whether the reward is due ("" when it is).
class ADGRewardedVideo : public platform::Component,
                         public platform::RewardedVideoListener,
                         public platform::RewardedVideoAdvancedListener {
public:
    static constexpr const char* kVideoNotLoaded = "Video is not loaded";

    bool isVideoTest = false;
    bool isVideoDebugMode = false;
    // Kept for an iOS build; the desktop and Android SDKs get androidPlacementID.
    std::string iOSPlacementID = "59755";
    std::string androidPlacementID = "59756";

    // A video is loaded and not yet shown.
    bool IsLoaded() const { return isLoaded_; }
    // A video is on screen and the SDK has not yet reported how it ended.
    bool IsShowing() const;

    void VisitFields(platform::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;

    void Init();
    void LoadRewardVideo();
    bool ShowRewardVideo(AdCallback callback);

    void VAMPDidReceive(const std::string& placementId, const std::string& adnwName) override;
    void VAMPDidFailToLoad(platform::RewardedVideoError error,
                           const std::string& placementId) override;
    void VAMPDidFailToShow(platform::RewardedVideoError error,
                           const std::string& placementId) override;
    void VAMPDidComplete(const std::string& placementId, const std::string& adnwName) override;
    void VAMPDidClose(const std::string& placementId, const std::string& adnwName) override;
    void VAMPDidExpired(const std::string& placementId) override;
    void VAMPLoadStart(const std::string& placementId, const std::string& adnwName) override;
    void VAMPLoadResult(const std::string& placementId, bool success, const std::string& adnwName,
                        const std::string& message) override;

private:
    platform::RewardedVideoSdk* Sdk() const;
    // Calls the stored callback once with `text` and forgets it.
    void Answer(const std::string& text);

    bool isLoaded_ = false;
    std::string _sb;
    AdCallback _cbFinishRewaredVideo;
};

}  // namespace Dovu3::ADG
