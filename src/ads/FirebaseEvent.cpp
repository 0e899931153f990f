/*
 * Sends analytics events once the Firebase dependency check has succeeded. Init starts the check,
 * and its completion records the status, opens the gate and sends the app-open event. The tracking
 * methods get the SDK through Sender, which returns null while the gate is closed, so events
 * raised before then are dropped, not queued.
 */
#include "ads/FirebaseEvent.h"

#include "platform/ads/AnalyticsSdk.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

using platform::AnalyticsSdk;
using platform::DependencyStatus;
using platform::Log;

namespace {

constexpr const char* kTrackingParameter = "value";

void SendAppOpen(const FirebaseEvent::CheckState& check, AnalyticsSdk& sdk) {
    if (!check.firebaseInitialized)
        return;
    Log::Info("FirebaseEvent::AnalyticsAppOpen()");
    sdk.LogEvent(AnalyticsSdk::kEventAppOpen);
}

// The check's completion, on whichever thread the SDK finishes it.
void OnDependencyCheck(FirebaseEvent::CheckState& check, AnalyticsSdk& sdk,
                       DependencyStatus status) {
    // The status is recorded for a failed check as well, while firebaseInitialized stays as it
    // was. After a first check that fails, events therefore remain blocked.
    check.dependencyStatus = status;
    if (status != DependencyStatus::Available) {
        Log::Error("FirebaseEvent::Init() -Could not resolve all Firebase dependencies: {}",
                   platform::ToString(status));
        return;
    }
    Log::Info("FirebaseEvent::Init() - Firebase dependencies are available");
    // Has to be set before SendAppOpen, which tests this flag and would otherwise send nothing.
    check.firebaseInitialized = true;
    SendAppOpen(check, sdk);
}

}  // namespace

void FirebaseEvent::VisitFields(platform::FieldVisitor& v) {
    v.Field("autoInit", autoInit);
}

// A duplicate that fails to claim the instance stops here, so it starts no second check and sends
// no extra app-open event.
void FirebaseEvent::Awake() {
    if (!ClaimInstance())
        return;
    if (autoInit)
        Init();
}

void FirebaseEvent::Init() {
    Log::Info("FirebaseEvent::Init() Start");
    AnalyticsSdk* sdk = platform::Engine::Current().GetSystem<AnalyticsSdk>();
    if (!sdk) {
        Log::Warning("FirebaseEvent::Init() - no analytics SDK");
        return;
    }
    // The SDK joins its checks before it goes away, so the completion may keep `sdk`.
    sdk->CheckAndFixDependenciesAsync([check = check_, sdk](DependencyStatus status) {
        // The completion works on the captured check state and SDK and does not touch the
        // component itself.
        OnDependencyCheck(*check, *sdk, status);
    });
}

// The gate shared by the public tracking methods: null means either that the check has not
// succeeded or that there is no analytics SDK.
AnalyticsSdk* FirebaseEvent::Sender() const {
    if (!check_->firebaseInitialized)
        return nullptr;
    return platform::Engine::Current().GetSystem<AnalyticsSdk>();
}

// Only the event name and paramOne are sent; the other arguments are accepted and ignored. A call
// with eventName "shop" and paramOne "open" logs the event "shop" with the parameter "value" set
// to "open".
void FirebaseEvent::TrackingEvent(const std::string& /*category*/, const std::string& eventName,
                                  const std::string& paramOne, const std::string& /*paramTwo*/,
                                  const std::string& /*valueOneName*/, int64_t /*valueOne*/,
                                  const std::string& /*valueTwoName*/, int64_t /*valueTwo*/,
                                  const std::string& /*valueThreeName*/, int64_t /*valueThree*/) {
    AnalyticsSdk* sdk = Sender();
    if (!sdk)
        return;
    Log::Info("FirebaseEvent::TrackingEvent() - {}", eventName);
    sdk->LogEvent(eventName, kTrackingParameter, paramOne);
}

// A successful check already sends this event, so calling this afterwards logs it once more.
void FirebaseEvent::AnalyticsAppOpen() {
    if (AnalyticsSdk* sdk = Sender())
        SendAppOpen(*check_, *sdk);
}

void FirebaseEvent::AnalyticsLevelStart(const std::string& levelName) {
    AnalyticsSdk* sdk = Sender();
    if (!sdk)
        return;
    Log::Info("FirebaseEvent::AnalyticsLevelStart() - {}", levelName);
    sdk->LogEvent(AnalyticsSdk::kEventLevelStart, AnalyticsSdk::kParameterLevelName, levelName);
}

void FirebaseEvent::AnalyticsLevelEnd(const std::string& levelName, int isSuccess) {
    AnalyticsSdk* sdk = Sender();
    if (!sdk)
        return;
    Log::Info("FirebaseEvent::AnalyticsLevelEnd() - level: {}, isSuccess: {}", levelName,
              isSuccess);
    // Sends both parameters in one event. The success value goes out as the integer it was given,
    // widened to 64 bits and not reduced to 0 or 1.
    sdk->LogEvent(AnalyticsSdk::kEventLevelEnd,
                  {{AnalyticsSdk::kParameterLevelName, levelName},
                   {AnalyticsSdk::kParameterSuccess, static_cast<int64_t>(isSuccess)}});
}
