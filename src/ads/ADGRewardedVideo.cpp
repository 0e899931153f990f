/*
 * Keeps the rewarded-video slot supplied and turns the SDK's reports into one answer per request.
 * Start sets up the SDK and requests a video, and VAMPDidReceive marks it as loaded.
 * ShowRewardVideo uses up that mark and leaves the callback stored until the SDK reports
 * completion or a failure to show. When the video closes, the next one is requested, and the cycle
 * starts again.
 */
#include "ads/ADGRewardedVideo.h"

#include "ads/AdSdkCalls.h"
#include "platform/ads/RewardedVideoSdk.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace Dovu3::ADG {

using platform::Log;
using platform::RewardedVideoError;

void ADGRewardedVideo::VisitFields(platform::FieldVisitor& v) {
    v.Field("isVideoTest", isVideoTest);
    v.Field("isVideoDebugMode", isVideoDebugMode);
    v.Field("iOSPlacementID", iOSPlacementID);
    v.Field("androidPlacementID", androidPlacementID);
}

void ADGRewardedVideo::Awake() {
    isLoaded_ = false;
}

void ADGRewardedVideo::Start() {
    Init();
}

platform::RewardedVideoSdk* ADGRewardedVideo::Sdk() const {
    return platform::Engine::Current().GetSystem<platform::RewardedVideoSdk>();
}

bool ADGRewardedVideo::IsShowing() const {
    const platform::RewardedVideoSdk* sdk = Sdk();
    return sdk && sdk->IsShowing();
}

void ADGRewardedVideo::Init() {
    platform::RewardedVideoSdk* sdk = Sdk();
    if (!sdk) {
        Log::Warning("ADGRewardedVideo::Init() - no rewarded-video SDK");
        return;
    }
    // This call registers the object as listener, so it has to come before the load request whose
    // reports set isLoaded_.
    InitRewardedVideoSdk(*sdk, isVideoTest, isVideoDebugMode, androidPlacementID, this);
    LoadRewardVideo();
}

void ADGRewardedVideo::LoadRewardVideo() {
    // A video that is loaded but not yet shown makes a further request pointless. The flag does
    // not cover a load still in progress, so a second call during one reaches the SDK again.
    if (isLoaded_)
        return;
    if (platform::RewardedVideoSdk* sdk = Sdk())
        sdk->Load();
}

// The result and the callback are separate channels. When no video is loaded or there is no SDK,
// the callback runs with kVideoNotLoaded before this method returns false, so a caller must expect
// it during the call. Otherwise the SDK's own result is returned and the answer comes from a later
// report.
bool ADGRewardedVideo::ShowRewardVideo(AdCallback callback) {
    Log::Info("ADGRewardedVideo::ShowRewaredVideo()");
    _cbFinishRewaredVideo = std::move(callback);
    platform::RewardedVideoSdk* sdk = Sdk();
    if (isLoaded_ && sdk) {
        // Cleared before Show because a loaded video serves one showing only. Any report that
        // arrives during Show then finds the flag already down and can set it again.
        isLoaded_ = false;
        return sdk->Show();
    }
    Answer(kVideoNotLoaded);
    return false;
}

void ADGRewardedVideo::Answer(const std::string& text) {
    if (!_cbFinishRewaredVideo)
        return;
    // Emptying the member first lets the callback request another video without its new callback
    // being erased. A second report for the same showing finds nothing stored and is ignored.
    AdCallback callback = std::move(_cbFinishRewaredVideo);
    _cbFinishRewaredVideo = nullptr;
    callback(text);
}

void ADGRewardedVideo::VAMPDidReceive(const std::string& placementId, const std::string& adnwName) {
    Log::Info("ADGRewardedVideo::VAMPDidReceive() - placementId: {}, adnwName: {}", placementId,
              adnwName);
    // The only place that sets the flag; VAMPLoadResult merely logs, even when it reports success.
    isLoaded_ = true;
}

void ADGRewardedVideo::VAMPDidFailToLoad(RewardedVideoError error, const std::string& placementId) {
    Log::Info("ADGRewardedVideo::VAMPDidFailToLoad() - error: {}, placementId: {}",
              platform::ToString(error), placementId);
}

void ADGRewardedVideo::VAMPDidFailToShow(RewardedVideoError error, const std::string& placementId) {
    Log::Info("ADGRewardedVideo::VAMPDidFailToShow() - error: {}, placementId: {}",
              platform::ToString(error), placementId);
    // The requester gets a non-empty text, which tells it apart from the empty one sent on
    // completion.
    _sb = ShowFailureText(error, placementId);
    Log::Warning("ADGRewardedVideo::VAMPDidFailToShow() - {}", _sb);
    Answer(_sb);
}

void ADGRewardedVideo::VAMPDidComplete(const std::string& placementId,
                                       const std::string& adnwName) {
    Log::Info("ADGRewardedVideo::VAMPDidComplete() - placementId: {}, adnwName: {}", placementId,
              adnwName);
    Answer("");
}

void ADGRewardedVideo::VAMPDidClose(const std::string& placementId, const std::string& adnwName) {
    Log::Info("ADGRewardedVideo::VAMPDidClose() - placementId: {}, adnwName: {}", placementId,
              adnwName);
    // Showing the video cleared isLoaded_, so the check in LoadRewardVideo lets this request for
    // the next one through.
    LoadRewardVideo();
}

void ADGRewardedVideo::VAMPDidExpired(const std::string& placementId) {
    Log::Info("ADGRewardedVideo::VAMPDidExpired() - placementId: {}", placementId);
}

void ADGRewardedVideo::VAMPLoadStart(const std::string& placementId, const std::string& adnwName) {
    Log::Info("ADGRewardedVideo::VAMPLoadStart() - placementId: {}, adnwName: {}", placementId,
              adnwName);
}

void ADGRewardedVideo::VAMPLoadResult(const std::string& placementId, bool success,
                                      const std::string& adnwName, const std::string& message) {
    Log::Info(
        "ADGRewardedVideo::VAMPLoadResult() - placementId: {}, success: {}, adnwName: {}, "
        "message: {}",
        placementId, success, adnwName, message);
}

}  // namespace Dovu3::ADG
