#pragma once

#include "ads/ADGInterstitial.h"
#include "ads/ADGRewardedVideo.h"
#include "ads/AdCallback.h"
#include "platform/core/Singleton.h"

namespace Dovu3::ADG {

// The single entry point for adverts: a window and a full-screen interstitial slot, of which
// only the one of the current mode is initialised with the SDK, and a rewarded-video slot.
// It survives scene loads; a second manager destroys itself.
class ADGManager : public platform::PersistentSingleton<ADGManager> {
public:
    enum class InterstitialMode { Window = 0, FullScreen = 1 };

    platform::Ref<ADGInterstitial> windowInterstitial;
    platform::Ref<ADGInterstitial> fullScreenInterstitial;
    platform::Ref<ADGRewardedVideo> rewardedVideo;

    void VisitFields(platform::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;

    // Shows the window interstitial, only in Window mode (otherwise the request is dropped and
    // `callback` never called). When it closes, with changeModeAfterFinish the full-screen slot
    // takes over (FullScreen mode); then `callback` gets the close message.
    void ShowWindowInterstitial(AdCallback callback, bool changeModeAfterFinish);
    // The same with the two slots' roles exchanged.
    void ShowFullScreenInterstitial(AdCallback callback, bool changeModeAfterFinish);
    // False without a rewarded-video slot (the callback is not called); else the slot's answer.
    bool ShowRewardedVideo(AdCallback callback);
    // A rewarded video is on screen (its result has not been reported yet).
    bool IsShowingRewardedVideo() const;

    InterstitialMode interstitialMode() const { return _interstitialMode; }

private:
    void ShowInterstitial(InterstitialMode mode, AdCallback callback, bool changeModeAfterFinish);
    // Finishes the slot of `from`, initialises the other one and switches the mode to it.
    void ChangeModeFrom(InterstitialMode from);
    ADGInterstitial* Slot(InterstitialMode mode) const;

    InterstitialMode _interstitialMode = InterstitialMode::Window;
};

}  // namespace Dovu3::ADG
