/*
 * Routes advert requests to the slot that should serve them. Start initialises the interstitial
 * slot of the current mode, and a request for the other mode is dropped. When a shown interstitial
 * closes, the wrapper built in ShowInterstitial can first swap the roles of the two slots and then
 * passes the close message on to the requester. Rewarded videos bypass the mode and go straight to
 * their own slot.
 */
#include "ads/ADGManager.h"

#include "platform/core/Log.h"

namespace Dovu3::ADG {

using platform::Log;

namespace {

ADGManager::InterstitialMode Other(ADGManager::InterstitialMode mode) {
    return mode == ADGManager::InterstitialMode::Window ? ADGManager::InterstitialMode::FullScreen
                                                        : ADGManager::InterstitialMode::Window;
}

}  // namespace

void ADGManager::VisitFields(platform::FieldVisitor& v) {
    v.Field("windowInterstitial", windowInterstitial);
    v.Field("fullScreenInterstitial", fullScreenInterstitial);
    v.Field("rewardedVideo", rewardedVideo);
}

void ADGManager::Awake() {
    if (!ClaimInstance())
        return;
    _interstitialMode = InterstitialMode::Window;
}

// Slot may return null when the scene assigns no slot; the mode then stays as it is and nothing is
// initialised.
void ADGManager::Start() {
    if (ADGInterstitial* slot = Slot(_interstitialMode))
        slot->Init();
}

ADGInterstitial* ADGManager::Slot(InterstitialMode mode) const {
    return mode == InterstitialMode::Window ? windowInterstitial.get()
                                            : fullScreenInterstitial.get();
}

void ADGManager::ShowWindowInterstitial(AdCallback callback, bool changeModeAfterFinish) {
    ShowInterstitial(InterstitialMode::Window, std::move(callback), changeModeAfterFinish);
}

void ADGManager::ShowFullScreenInterstitial(AdCallback callback, bool changeModeAfterFinish) {
    ShowInterstitial(InterstitialMode::FullScreen, std::move(callback), changeModeAfterFinish);
}

void ADGManager::ShowInterstitial(InterstitialMode mode, AdCallback callback,
                                  bool changeModeAfterFinish) {
    if (_interstitialMode != mode)
        return;
    ADGInterstitial* slot = Slot(mode);
    if (!slot) {
        Log::Warning("ADGManager::ShowInterstitial() - no slot for mode {}",
                     static_cast<int>(mode));
        return;
    }
    // The wrapper is stored in the slot until the advert closes, so it holds a Ref and tests it
    // before touching the manager.
    platform::Ref<ADGManager> self(this);
    slot->ShowInterstitial(
        [self, mode, changeModeAfterFinish, callback = std::move(callback)](const std::string& t) {
            // The mode changes before the requester is told, so its callback already sees the new
            // mode. After a window advert closes with the flag set, for example, the callback can
            // ask for the full-screen one, while a window request would be dropped.
            if (changeModeAfterFinish && self)
                self->ChangeModeFrom(mode);
            if (callback)
                callback(t);
        });
}

// The new mode is worked out from the argument, not from the current mode, so repeating the call
// with Window still ends in FullScreen. The mode switches even if a slot is missing.
void ADGManager::ChangeModeFrom(InterstitialMode from) {
    if (ADGInterstitial* finished = Slot(from))
        finished->Finish();
    if (ADGInterstitial* next = Slot(Other(from)))
        next->Init();
    _interstitialMode = Other(from);
}

bool ADGManager::IsShowingRewardedVideo() const {
    const ADGRewardedVideo* video = rewardedVideo.get();
    return video && video->IsShowing();
}

bool ADGManager::ShowRewardedVideo(AdCallback callback) {
    ADGRewardedVideo* video = rewardedVideo.get();
    if (!video)
        return false;
    return video->ShowRewardVideo(std::move(callback));
}

}  // namespace Dovu3::ADG
