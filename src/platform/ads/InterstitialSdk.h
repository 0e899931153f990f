#pragma once

#include <random>
#include <string>

#include "platform/ads/AdsConfig.h"
#include "platform/ads/DeferredCalls.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Object.h"

namespace platform {

class AdOverlay;

// The desktop interstitial-advert SDK. The game hands it its settings, initialises it, asks
// whether it can be called (true once the start-up delay has passed), loads (an advert is
// received or not by the fill rate, after the load delay), shows (an overlay with the house
// advert) and finishes. It reports by sending named messages with one text to the scene object
// whose name was set as the message object name:
//   ADGReceiveAd, ADGFailedToReceiveAd, ADGExceedErrorLimit, ADGNeedConnection,
//   ADGInterstitialClose.
// Reports arrive on the game thread at the start of a later frame, never inside the call that
// caused them. Add it to the engine like any system; game code finds it with GetSystem.
class InterstitialSdk : public EngineSystem {
public:
    static constexpr const char* kReceiveAd = "ADGReceiveAd";
    static constexpr const char* kFailedToReceiveAd = "ADGFailedToReceiveAd";
    static constexpr const char* kExceedErrorLimit = "ADGExceedErrorLimit";
    static constexpr const char* kNeedConnection = "ADGNeedConnection";
    static constexpr const char* kInterstitialClose = "ADGInterstitialClose";
    static constexpr const char* kCloseText = "closed";

    explicit InterstitialSdk(InterstitialSettings settings = {}, uint32_t seed = 1);

    void SetTestMode(bool test) { testMode_ = test; }
    void SetIOSLocationId(std::string id) { iosLocationId_ = std::move(id); }
    void SetAndroidLocationId(std::string id) { androidLocationId_ = std::move(id); }
    void SetBackgroundType(int type) { backgroundType_ = type; }
    void SetCloseButtonType(int type) { closeButtonType_ = type; }
    void SetSpan(int span) { span_ = span; }
    void SetIsPercentage(bool percentage) { isPercentage_ = percentage; }
    void SetPreventAccidentClick(bool prevent) { preventAccidentClick_ = prevent; }
    void SetFullScreen(bool fullScreen) { fullScreen_ = fullScreen; }
    void SetMessageObjectName(std::string name) { messageObjectName_ = std::move(name); }

    // Starts a session with the settings given so far; an earlier session (and its loaded
    // advert, pending reports and open overlay) ends.
    void InitInterstitial();
    bool CanCallInterstitial() const;
    // Ignored unless the SDK can be called and no advert is loaded or loading.
    void LoadInterstitial();
    // Shows the loaded advert; asked while one is loading, shows it when it arrives (a failed
    // load drops the request); with nothing loaded or loading, does nothing.
    void ShowInterstitial();
    // Releases the session: nothing is loaded, shown or reported afterwards.
    void FinishInterstitial();
    // Releases everything the SDK holds (the application quits).
    void FinishAll();

    void BeginFrame() override;

    bool IsInitialised() const { return initialised_; }
    bool IsLoaded() const { return state_ == LoadState::Loaded; }
    bool IsLoading() const { return state_ == LoadState::Loading; }
    bool IsShowing() const { return static_cast<bool>(overlay_); }
    AdOverlay* overlay() const { return overlay_.get(); }
    const std::string& messageObjectName() const { return messageObjectName_; }

private:
    enum class LoadState { None, Loading, Loaded };

    void FinishLoad();
    void Open();
    void CloseOverlay();
    void Report(const char* message, const std::string& text) const;

    InterstitialSettings settings_;
    std::mt19937 random_;
    DeferredCalls calls_;

    bool testMode_ = false;
    std::string iosLocationId_;
    std::string androidLocationId_;
    int backgroundType_ = 0;
    int closeButtonType_ = 0;
    int span_ = 0;
    bool isPercentage_ = false;
    bool preventAccidentClick_ = false;
    bool fullScreen_ = true;
    std::string messageObjectName_;

    bool initialised_ = false;
    double callableAt_ = 0.0;
    LoadState state_ = LoadState::None;
    bool showPending_ = false;
    bool errorLimitReached_ = false;
    // An overlay was opened and its close has not been reported yet.
    bool showing_ = false;
    int failedLoads_ = 0;
    Ref<AdOverlay> overlay_;
};

}  // namespace platform
