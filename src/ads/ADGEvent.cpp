/*
 * Connects a game component to two ad systems, interstitials and rewarded videos, and carries
 * their events back to the game. Start runs Init, which configures each system that is present and
 * requests its first ad. Interstitial events arrive as named text messages, while video events
 * arrive as calls on this object. A video request parks one callback in cbFinishRewaredVideo, and
 * Answer later hands it the result. Both systems are looked up on the engine at each use, so every
 * caller handles a missing one.
 */
#include "ads/ADGEvent.h"

#include "ads/AdSdkCalls.h"
#include "platform/ads/InterstitialSdk.h"
#include "platform/ads/RewardedVideoSdk.h"
#include "platform/ads/SdkMessages.h"
#include "platform/core/Log.h"

namespace Dovu3::ADGEvent {

using platform::Log;
using platform::RewardedVideoError;

// The strings are the keys a visitor sees, so renaming a member leaves its key unchanged, while
// editing a string changes the key.
void ADGEvent::VisitFields(platform::FieldVisitor& v) {
    v.Field("isInterstitialTest", isInterstitialTest);
    v.Field("iOSInterLocationID", iOSInterLocationID);
    v.Field("androidInterLocationID", androidInterLocationID);
    v.Field("backgroundType", backgroundType);
    v.Field("closeButtonType", closeButtonType);
    v.Field("span", span);
    v.Field("isPercentage", isPercentage);
    v.Field("isPreventAccidentClick", isPreventAccidentClick);
    v.Field("isInterstitialFullScreen", isInterstitialFullScreen);
    v.Field("messageObjName", messageObjName);
    v.Field("isVideoTest", isVideoTest);
    v.Field("isVideoDebugMode", isVideoDebugMode);
    v.Field("iOSPlacementID", iOSPlacementID);
    v.Field("androidPlacementID", androidPlacementID);
}

// Binds the interstitial message names to handlers. The VAMP handlers need no entry because Init
// passes this object to the video SDK setup.
void ADGEvent::RegisterMessages() {
    using platform::SdkMessages;
    SdkMessages::Register<ADGEvent>("ADGReceiveAd", &ADGEvent::ADGReceiveAd);
    SdkMessages::Register<ADGEvent>("ADGFailedToReceiveAd", &ADGEvent::ADGFailedToReceiveAd);
    SdkMessages::Register<ADGEvent>("ADGExceedErrorLimit", &ADGEvent::ADGExceedErrorLimit);
    SdkMessages::Register<ADGEvent>("ADGNeedConnection", &ADGEvent::ADGNeedConnection);
}

void ADGEvent::Awake() {
    ClaimInstance();
}

void ADGEvent::Start() {
    Init();
}

void ADGEvent::OnApplicationQuit() {
    if (platform::InterstitialSdk* sdk = Interstitials())
        sdk->FinishAll();
}

// Returns null when the engine has no such system; callers then skip the work or report false.
platform::InterstitialSdk* ADGEvent::Interstitials() const {
    return platform::Engine::Current().GetSystem<platform::InterstitialSdk>();
}

platform::RewardedVideoSdk* ADGEvent::Videos() const {
    return platform::Engine::Current().GetSystem<platform::RewardedVideoSdk>();
}

void ADGEvent::Init() {
    if (platform::InterstitialSdk* sdk = Interstitials()) {
        // The initialiser is positional: its order must match the members of InterstitialSetup,
        // and swapping two neighbouring flags or strings would still compile.
        Dovu3::ADG::InitInterstitialSdk(
            *sdk, Dovu3::ADG::InterstitialSetup{
                      isInterstitialTest, iOSInterLocationID, androidInterLocationID,
                      backgroundType, closeButtonType, span, isPercentage, isPreventAccidentClick,
                      isInterstitialFullScreen, messageObjName});
        sdk->LoadInterstitial();
    }
    // Independent of the block above, so videos are still set up when the interstitial system is
    // absent.
    if (platform::RewardedVideoSdk* sdk = Videos()) {
        Dovu3::ADG::InitRewardedVideoSdk(*sdk, isVideoTest, isVideoDebugMode, androidPlacementID,
                                         this);
        sdk->Load();
    }
}

void ADGEvent::LoadInterstitial() {
    if (platform::InterstitialSdk* sdk = Interstitials())
        sdk->LoadInterstitial();
}

bool ADGEvent::CanCallInterstitial() {
    platform::InterstitialSdk* sdk = Interstitials();
    return sdk && sdk->CanCallInterstitial();
}

void ADGEvent::ShowInterstitial() {
    if (platform::InterstitialSdk* sdk = Interstitials())
        sdk->ShowInterstitial();
}

bool ADGEvent::ShowRewardVideo(Dovu3::ADG::AdCallback callback) {
    Log::Info("ADGEvent::ShowRewaredVideo()");
    // Stored before Show, so an event raised during that call already finds it. There is one slot:
    // a second request replaces a callback still waiting.
    cbFinishRewaredVideo = std::move(callback);
    platform::RewardedVideoSdk* sdk = Videos();
    // False when there is no video system or Show refuses; this path does not run the callback
    // itself.
    return sdk && sdk->Show();
}

void ADGEvent::Answer(const std::string& text) {
    if (!cbFinishRewaredVideo)
        return;
    // The slot is emptied before the call, so a callback that requests another video can store a
    // new one without it being wiped afterwards. A second event for the same video finds the slot
    // empty and returns above.
    Dovu3::ADG::AdCallback callback = std::move(cbFinishRewaredVideo);
    cbFinishRewaredVideo = nullptr;
    callback(text);
}

void ADGEvent::ADGReceiveAd(const std::string& msg) {
    Log::Info("ADGEvent::ADGReceiveAd() - {}", msg);
}

void ADGEvent::ADGFailedToReceiveAd(const std::string& msg) {
    Log::Warning("ADGEvent::ADGFailedToReceiveAd() - {}", msg);
    // A failed load requests another straight away, whereas the two handlers below only log.
    LoadInterstitial();
}

void ADGEvent::ADGExceedErrorLimit(const std::string& msg) {
    Log::Warning("ADGEvent::ADGExceedErrorLimit() - {}", msg);
}

void ADGEvent::ADGNeedConnection(const std::string& msg) {
    Log::Warning("ADGEvent::ADGNeedConnection() - {}", msg);
}

void ADGEvent::VAMPDidReceive(const std::string& placementId, const std::string& adnwName) {
    Log::Info("ADGEvent::VAMPDidReceive() - placementId: {}, adnwName: {}", placementId, adnwName);
}

// A load failure leaves a waiting callback untouched; only a failed show or a completed video
// answers it.
void ADGEvent::VAMPDidFailToLoad(RewardedVideoError error, const std::string& placementId) {
    Log::Info("ADGEvent::VAMPDidFailToLoad() - error: {}, placementId: {}",
              platform::ToString(error), placementId);
}

void ADGEvent::VAMPDidFailToShow(RewardedVideoError error, const std::string& placementId) {
    Log::Info("ADGEvent::VAMPDidFailToShow() - error: {}, placementId: {}",
              platform::ToString(error), placementId);
    // Built once and kept in the member, so the log and the callback receive the same text.
    sb = Dovu3::ADG::ShowFailureText(error, placementId);
    Log::Warning("ADGEvent::VAMPDidFailToShow() - {}", sb);
    Answer(sb);
}

void ADGEvent::VAMPDidComplete(const std::string& placementId, const std::string& adnwName) {
    Log::Info("ADGEvent::VAMPDidComplete() - placementId: {}, adnwName: {}", placementId, adnwName);
    Answer("");
}

void ADGEvent::VAMPDidClose(const std::string& placementId, const std::string& adnwName) {
    Log::Info("ADGEvent::VAMPDidClose() - placementId: {}, adnwName: {}", placementId, adnwName);
    // Requests the next video once this one is closed, so that a later ShowRewardVideo can have
    // one ready. Closing does not answer the callback.
    if (platform::RewardedVideoSdk* sdk = Videos())
        sdk->Load();
}

void ADGEvent::VAMPDidExpired(const std::string& placementId) {
    Log::Info("ADGEvent::VAMPDidExpired() - placementId: {}", placementId);
}

void ADGEvent::VAMPLoadStart(const std::string& placementId, const std::string& adnwName) {
    Log::Info("ADGEvent::VAMPLoadStart() - placementId: {}, adnwName: {}", placementId, adnwName);
}

void ADGEvent::VAMPLoadResult(const std::string& placementId, bool success,
                              const std::string& adnwName, const std::string& message) {
    Log::Info(
        "ADGEvent::VAMPLoadResult() - placementId: {}, success: {}, adnwName: {}, message: {}",
        placementId, success, adnwName, message);
}

}  // namespace Dovu3::ADGEvent
