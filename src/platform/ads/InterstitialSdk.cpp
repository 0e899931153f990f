/*
 * Simulates an interstitial advert's life from initialisation through load and show to close.
 * LoadInterstitial schedules FinishLoad on calls_, and BeginFrame advances that clock, so load
 * results come out of a later frame. state_ follows the advert while showing_ follows the overlay,
 * which lets the next load start while an advert is still on screen. Outcomes go through Report to
 * the named scene object.
 */
#include "platform/ads/InterstitialSdk.h"

#include "platform/ads/AdOverlay.h"
#include "platform/ads/SdkMessages.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace platform {
namespace {

constexpr const char* kReceivedText = "house advert";
constexpr const char* kNoFillText = "no advert available";
constexpr const char* kNoConnectionText = "no network connection";

}  // namespace

InterstitialSdk::InterstitialSdk(InterstitialSettings settings, uint32_t seed)
    : settings_(std::move(settings)), random_(seed) {}

// Cancel comes first so that an earlier session's FinishLoad cannot alter the new state. It does
// not reset the clock, hence the absolute callableAt_: at 12.0 with a delay of 1, calls are
// accepted from 13.0.
void InterstitialSdk::InitInterstitial() {
    calls_.Cancel();
    CloseOverlay();
    initialised_ = true;
    callableAt_ = calls_.Now() + settings_.startupDelaySeconds;
    state_ = LoadState::None;
    showPending_ = false;
    errorLimitReached_ = false;
    failedLoads_ = 0;
    Log::Info(
        "InterstitialSdk::InitInterstitial() - location {}, messages to \"{}\", test {}, "
        "full screen {}, background {}, close button {}, span {}{}, prevent accident {}",
        androidLocationId_, messageObjectName_, testMode_, fullScreen_, backgroundType_,
        closeButtonType_, span_, isPercentage_ ? "%" : "", preventAccidentClick_);
}

bool InterstitialSdk::CanCallInterstitial() const {
    return initialised_ && calls_.Now() >= callableAt_;
}

void InterstitialSdk::LoadInterstitial() {
    if (!CanCallInterstitial()) {
        Log::Warning("InterstitialSdk::LoadInterstitial() - not ready, ignored");
        return;
    }
    if (errorLimitReached_) {
        Log::Warning("InterstitialSdk::LoadInterstitial() - error limit reached, ignored");
        return;
    }
    if (state_ != LoadState::None)
        return;
    state_ = LoadState::Loading;
    calls_.After(settings_.loadDelaySeconds, [this] { FinishLoad(); });
}

void InterstitialSdk::FinishLoad() {
    state_ = LoadState::None;
    // A missing connection does not count towards the error limit.
    if (settings_.needConnection) {
        showPending_ = false;
        Report(kNeedConnection, kNoConnectionText);
        return;
    }
    // With a fill rate of 0.25 a draw of 0.2 fills and 0.3 does not; a rate of 0 never fills. A
    // forced failure skips the draw and leaves the random sequence where it was.
    const bool filled =
        !settings_.forceLoadFailure &&
        std::uniform_real_distribution<float>(0.0f, 1.0f)(random_) < settings_.fillRate;
    if (filled) {
        state_ = LoadState::Loaded;
        failedLoads_ = 0;
        Report(kReceiveAd, kReceivedText);
        // The receiver may already have shown the advert from inside the message; Open cleared
        // showPending_ then, so it is not opened twice.
        if (showPending_)
            Open();
        return;
    }
    showPending_ = false;
    // With a limit of 10 the tenth failure in a row sends the limit message in place of the
    // ordinary failure.
    if (++failedLoads_ >= settings_.errorLimit) {
        errorLimitReached_ = true;
        Report(kExceedErrorLimit, fmt::format("{} failed loads in a row", failedLoads_));
    } else {
        Report(kFailedToReceiveAd, kNoFillText);
    }
}

void InterstitialSdk::ShowInterstitial() {
    if (!initialised_ || showing_) {
        Log::Warning("InterstitialSdk::ShowInterstitial() - {}, ignored",
                     showing_ ? "already showing" : "not initialised");
        return;
    }
    switch (state_) {
        case LoadState::Loaded:
            Open();
            break;
        case LoadState::Loading:
            showPending_ = true;
            break;
        case LoadState::None:
            Log::Warning("InterstitialSdk::ShowInterstitial() - no advert loaded, ignored");
            break;
    }
}

// Showing uses the advert up, so each show needs a load of its own.
void InterstitialSdk::Open() {
    state_ = LoadState::None;
    showPending_ = false;
    showing_ = true;
    overlay_ = AdOverlay::Open(AdOverlay::Kind::Interstitial, fullScreen_);
}

void InterstitialSdk::FinishInterstitial() {
    calls_.Cancel();
    CloseOverlay();
    initialised_ = false;
    state_ = LoadState::None;
    showPending_ = false;
}

void InterstitialSdk::FinishAll() {
    FinishInterstitial();
    Log::Info("InterstitialSdk::FinishAll()");
}

void InterstitialSdk::BeginFrame() {
    calls_.Advance(Time::unscaledDeltaTime());
    // An overlay that vanished without a close request counts as closed too. showing_ is cleared
    // before the report, so the receiver can show again at once.
    if (showing_ && (!overlay_ || overlay_->closeRequested())) {
        CloseOverlay();
        Report(kInterstitialClose, kCloseText);
    }
}

void InterstitialSdk::CloseOverlay() {
    if (AdOverlay* overlay = overlay_.get())
        overlay->Close();
    overlay_ = nullptr;
    showing_ = false;
}

void InterstitialSdk::Report(const char* message, const std::string& text) const {
    if (SdkMessages::Send(messageObjectName_, message, text) == 0) {
        Log::Warning("InterstitialSdk::Report() - nothing named \"{}\" receives {}",
                     messageObjectName_, message);
    }
}

}  // namespace platform
