/*
 * Holds the SDK call sequences and the failure text used by the advert components, so that the
 * setup order is kept in one place. The functions have no state of their own and work on the SDK
 * object they are given.
 */
#include "ads/AdSdkCalls.h"

#include <fmt/format.h>

#include "platform/ads/InterstitialSdk.h"
#include "platform/ads/RewardedVideoSdk.h"

namespace Dovu3::ADG {
namespace {
constexpr const char* kShowFailurePrefix = "Rewarded video failed - ";
}

void InitInterstitialSdk(platform::InterstitialSdk& sdk, const InterstitialSetup& setup) {
    sdk.SetTestMode(setup.isInterstitialTest);
    sdk.SetIOSLocationId(setup.iOSInterLocationID);
    sdk.SetAndroidLocationId(setup.androidInterLocationID);
    sdk.SetBackgroundType(setup.backgroundType);
    sdk.SetCloseButtonType(setup.closeButtonType);
    sdk.SetSpan(setup.span);
    sdk.SetIsPercentage(setup.isPercentage);
    sdk.SetPreventAccidentClick(setup.isPreventAccidentClick);
    sdk.SetFullScreen(setup.isInterstitialFullScreen);
    sdk.SetMessageObjectName(setup.messageObjName);
    // Comes last so that the SDK has every setting before it initialises.
    sdk.InitInterstitial();
}

void InitRewardedVideoSdk(platform::RewardedVideoSdk& sdk, bool isVideoTest, bool isVideoDebugMode,
                          const std::string& placementId, platform::Component* listener) {
    sdk.SetTestMode(isVideoTest);
    sdk.SetDebugMode(isVideoDebugMode);
    sdk.Initialize(placementId);
    sdk.SetBasicListener(listener);
    sdk.SetAdvancedListener(listener);
}

// Gives the error both by name and by number. An error named E with number 2 and placement ID
// 59756 gives "Rewarded video failed - VAMPDidFailToShow error: E(2), placementId: 59756".
std::string ShowFailureText(platform::RewardedVideoError error, const std::string& placementId) {
    return fmt::format("{}VAMPDidFailToShow error: {}({}), placementId: {}", kShowFailurePrefix,
                       platform::ToString(error), static_cast<int>(error), placementId);
}

}  // namespace Dovu3::ADG
