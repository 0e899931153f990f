#pragma once

#include <string>

#include "ads/AdCallback.h"
#include "platform/ads/RewardedVideoAdvancedListener.h"
#include "platform/ads/RewardedVideoListener.h"
#include "platform/core/Singleton.h"

namespace platform {
class InterstitialSdk;
class RewardedVideoSdk;
}  // namespace platform

namespace Dovu3::ADGEvent {

// The older all-in-one advert component: drives the interstitial SDK and the rewarded-video SDK
// from one object. Nothing in the game calls it; an object carrying it initialises both SDKs
// when it starts. It survives scene loads; a second one destroys itself.
class ADGEvent : public platform::PersistentSingleton<ADGEvent>,
                 public platform::RewardedVideoListener,
                 public platform::RewardedVideoAdvancedListener {
public:
    bool isInterstitialTest = false;
    std::string iOSInterLocationID = "48549";
    std::string androidInterLocationID = "48549";
    int backgroundType = 3;
    int closeButtonType = 3;
    int span = 2;
    bool isPercentage = false;
    bool isPreventAccidentClick = false;
    bool isInterstitialFullScreen = true;
    std::string messageObjName = "ADGEvent";
    bool isVideoTest = false;
    bool isVideoDebugMode = false;
    std::string iOSPlacementID = "59755";
    std::string androidPlacementID = "59756";

    void VisitFields(platform::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void OnApplicationQuit() override;

    void Init();
    void LoadInterstitial();
    bool CanCallInterstitial();
    void ShowInterstitial();
    bool ShowRewardVideo(Dovu3::ADG::AdCallback callback);

    // The interstitial SDK's messages (there is no close handler).
    void ADGReceiveAd(const std::string& msg);
    void ADGFailedToReceiveAd(const std::string& msg);
    void ADGExceedErrorLimit(const std::string& msg);
    void ADGNeedConnection(const std::string& msg);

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

    static void RegisterMessages();

private:
    platform::InterstitialSdk* Interstitials() const;
    platform::RewardedVideoSdk* Videos() const;
    void Answer(const std::string& text);

    std::string sb;
    Dovu3::ADG::AdCallback cbFinishRewaredVideo;
};

}  // namespace Dovu3::ADGEvent
