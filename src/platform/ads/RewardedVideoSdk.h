#pragma once

#include <random>
#include <string>

#include "platform/ads/AdsConfig.h"
#include "platform/ads/DeferredCalls.h"
#include "platform/ads/RewardedVideoAdvancedListener.h"
#include "platform/ads/RewardedVideoListener.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Object.h"

namespace platform {

class AdOverlay;
class Component;

// The desktop rewarded-video SDK. Initialised with a placement ID, it loads one video at a time
// (received or not by the fill rate, after the load delay) and shows it as an overlay counting
// down the video's length: watching to the end reports completion and then the close; closing
// early reports only the close; a show that fails is reported with an error code. Reports go to
// the two registered listeners on the game thread at the start of a later frame, never inside
// the call that caused them.
class RewardedVideoSdk : public EngineSystem {
public:
    explicit RewardedVideoSdk(RewardedVideoSettings settings = {}, uint32_t seed = 1);

    void SetTestMode(bool test) { testMode_ = test; }
    void SetDebugMode(bool debug) { debugMode_ = debug; }
    // Starts a session for the placement; an earlier session's video, reports and overlay end.
    void Initialize(std::string placementId);
    // A component implementing the listener interface; it is called only while it exists.
    void SetBasicListener(Component* listener);
    void SetAdvancedListener(Component* listener);
    // Ignored while a video is loading or loaded.
    void Load();
    // Shows the loaded video; false when none is loaded or one is already showing.
    bool Show();

    void BeginFrame() override;

    bool IsInitialised() const { return initialised_; }
    bool IsReady() const { return state_ == LoadState::Loaded; }
    bool IsShowing() const { return showing_; }
    AdOverlay* overlay() const { return overlay_.get(); }

private:
    enum class LoadState { None, Loading, Loaded };

    void FinishLoad();
    void FailLoad(RewardedVideoError error, const std::string& message);
    void EndShow(bool watched);
    void CloseOverlay();
    std::string NetworkName() const;
    void Trace(const std::string& event) const;
    RewardedVideoListener* Basic() const;
    RewardedVideoAdvancedListener* Advanced() const;

    RewardedVideoSettings settings_;
    std::mt19937 random_;
    DeferredCalls calls_;
    bool testMode_ = false;
    bool debugMode_ = false;
    std::string placementId_;
    bool initialised_ = false;
    LoadState state_ = LoadState::None;
    // An overlay was opened and its end has not been reported yet.
    bool showing_ = false;
    Ref<AdOverlay> overlay_;
    Ref<Component> basicListener_;
    Ref<Component> advancedListener_;
};

}  // namespace platform
