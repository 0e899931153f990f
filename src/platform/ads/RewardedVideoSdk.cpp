/*
 * Simulates loading and showing a rewarded video and tells two listeners about it. Load queues the
 * start notice and FinishLoad on calls_, which BeginFrame advances; Show opens an overlay that
 * BeginFrame then polls until it finishes, closes or disappears. The advanced listener hears about
 * loads only, the basic one about load results and shows. State is updated before listeners are
 * called, so they can call back into the SDK.
 */
#include "platform/ads/RewardedVideoSdk.h"

#include "platform/ads/AdOverlay.h"
#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace platform {

RewardedVideoSdk::RewardedVideoSdk(RewardedVideoSettings settings, uint32_t seed)
    : settings_(std::move(settings)), random_(seed) {}

// Drops the old session's queued reports and closes its overlay without a close report. The
// listeners stay registered.
void RewardedVideoSdk::Initialize(std::string placementId) {
    calls_.Cancel();
    CloseOverlay();
    placementId_ = std::move(placementId);
    initialised_ = true;
    state_ = LoadState::None;
    Log::Info("RewardedVideoSdk::Initialize() - placement {}, test {}, debug {}", placementId_,
              testMode_, debugMode_);
}

// Null removes the listener; a component of the wrong type leaves the previous one in place.
void RewardedVideoSdk::SetBasicListener(Component* listener) {
    if (listener && !dynamic_cast<RewardedVideoListener*>(listener)) {
        Log::Error("RewardedVideoSdk::SetBasicListener() - not a listener, ignored");
        return;
    }
    basicListener_ = listener;
}

void RewardedVideoSdk::SetAdvancedListener(Component* listener) {
    if (listener && !dynamic_cast<RewardedVideoAdvancedListener*>(listener)) {
        Log::Error("RewardedVideoSdk::SetAdvancedListener() - not a listener, ignored");
        return;
    }
    advancedListener_ = listener;
}

void RewardedVideoSdk::Load() {
    if (!initialised_) {
        // Queued with no delay so that the failure arrives from the next BeginFrame and not inside
        // Load.
        calls_.After(0.0f,
                     [this] { FailLoad(RewardedVideoError::NotInitialized, "not initialised"); });
        return;
    }
    if (state_ != LoadState::None)
        return;
    state_ = LoadState::Loading;
    // Scheduled before FinishLoad: even with a load delay of 0 both fall due together and run in
    // this order, start before result.
    calls_.After(0.0f, [this] {
        Trace("load start");
        if (auto* l = Advanced())
            l->VAMPLoadStart(placementId_, NetworkName());
    });
    calls_.After(settings_.loadDelaySeconds, [this] { FinishLoad(); });
}

void RewardedVideoSdk::FinishLoad() {
    if (settings_.needConnection) {
        FailLoad(RewardedVideoError::NeedConnection, "no network connection");
        return;
    }
    const bool filled =
        !settings_.forceLoadFailure &&
        std::uniform_real_distribution<float>(0.0f, 1.0f)(random_) < settings_.fillRate;
    if (!filled) {
        FailLoad(RewardedVideoError::NoFill, "no video available");
        return;
    }
    state_ = LoadState::Loaded;
    Trace("received");
    if (auto* l = Advanced())
        l->VAMPLoadResult(placementId_, true, NetworkName(), "");
    // Looked up only now, since the advanced listener's callback may have destroyed or replaced
    // the basic one.
    if (auto* l = Basic())
        l->VAMPDidReceive(placementId_, NetworkName());
}

void RewardedVideoSdk::FailLoad(RewardedVideoError error, const std::string& message) {
    // Reset before the callbacks, so a listener can retry with Load() straight away.
    state_ = LoadState::None;
    Trace("failed to load: " + message);
    if (auto* l = Advanced())
        l->VAMPLoadResult(placementId_, false, NetworkName(), message);
    if (auto* l = Basic())
        l->VAMPDidFailToLoad(error, placementId_);
}

bool RewardedVideoSdk::Show() {
    if (!initialised_ || state_ != LoadState::Loaded || showing_) {
        Log::Warning("RewardedVideoSdk::Show() - {}",
                     showing_ ? "already showing" : "no video loaded");
        return false;
    }
    // The video is used up even when the show is forced to fail. That case still returns true, and
    // the failure reaches the basic listener in a later frame.
    state_ = LoadState::None;
    if (settings_.forceShowFailure) {
        calls_.After(0.0f, [this] {
            Trace("failed to show");
            if (auto* l = Basic())
                l->VAMPDidFailToShow(RewardedVideoError::ShowFailed, placementId_);
        });
        return true;
    }
    showing_ = true;
    overlay_ = AdOverlay::Open(AdOverlay::Kind::RewardedVideo, true, settings_.videoSeconds);
    return true;
}

void RewardedVideoSdk::BeginFrame() {
    calls_.Advance(Time::unscaledDeltaTime());
    if (!showing_)
        return;
    AdOverlay* overlay = overlay_.get();
    // Tested before the close request, so a video that has finished earns its reward even if a
    // close was also requested.
    if (overlay && overlay->finished()) {
        EndShow(true);
    } else if (!overlay || overlay->closeRequested()) {
        EndShow(false);
    }
}

void RewardedVideoSdk::EndShow(bool watched) {
    CloseOverlay();
    // Taken once so that both reports carry the same name, even if the listener changes the test
    // mode in between.
    const std::string network = NetworkName();
    if (watched) {
        Trace("complete");
        if (auto* l = Basic())
            l->VAMPDidComplete(placementId_, network);
    }
    Trace("close");
    if (auto* l = Basic())
        l->VAMPDidClose(placementId_, network);
}

void RewardedVideoSdk::CloseOverlay() {
    if (AdOverlay* overlay = overlay_.get())
        overlay->Close();
    overlay_ = nullptr;
    showing_ = false;
}

std::string RewardedVideoSdk::NetworkName() const {
    return testMode_ ? settings_.adNetworkName + " (test)" : settings_.adNetworkName;
}

void RewardedVideoSdk::Trace(const std::string& event) const {
    if (debugMode_)
        Log::Info("RewardedVideoSdk - {} ({})", event, placementId_);
}

// Null when no listener is set or its component is gone, so callers test the result each time.
RewardedVideoListener* RewardedVideoSdk::Basic() const {
    return dynamic_cast<RewardedVideoListener*>(basicListener_.get());
}

RewardedVideoAdvancedListener* RewardedVideoSdk::Advanced() const {
    return dynamic_cast<RewardedVideoAdvancedListener*>(advancedListener_.get());
}

}  // namespace platform
