#pragma once

#include <string>

#include "platform/ads/RewardedVideoError.h"

namespace platform {
class Component;
class InterstitialSdk;
class RewardedVideoSdk;
}  // namespace platform

namespace Dovu3::ADG {

// An interstitial slot's settings, handed to the SDK unchanged.
struct InterstitialSetup {
    bool isInterstitialTest;
    std::string iOSInterLocationID;
    std::string androidInterLocationID;
    int backgroundType;
    int closeButtonType;
    int span;
    bool isPercentage;
    bool isPreventAccidentClick;
    bool isInterstitialFullScreen;
    std::string messageObjName;
};

// Passes the settings in the order the SDK expects them (test mode, iOS and Android location
// IDs, background type, close-button type, span, percentage flag, accidental-tap flag,
// full-screen flag, message object name), then initialises the interstitial.
void InitInterstitialSdk(platform::InterstitialSdk& sdk, const InterstitialSetup& setup);

// Test and debug modes, initialisation with the placement ID, and `listener` registered as both
// the basic and the advanced listener.
void InitRewardedVideoSdk(platform::RewardedVideoSdk& sdk, bool isVideoTest, bool isVideoDebugMode,
                          const std::string& placementId, platform::Component* listener);

// The text a rewarded-video requester receives when the SDK could not show the video: a fixed
// prefix, the callback's name, the SDK's error code and the placement ID.
std::string ShowFailureText(platform::RewardedVideoError error, const std::string& placementId);

}  // namespace Dovu3::ADG
