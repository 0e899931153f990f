#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ads/DependencyStatus.h"
#include "platform/core/Singleton.h"

namespace platform {
class AnalyticsSdk;
}

// The game's analytics wrapper. It checks once, asynchronously, that the analytics SDK's
// dependencies are available and from then on logs events through the SDK; until a check has
// succeeded every event is dropped. A successful check sends the standard app-open event.
// The check's completion may run on another thread: it writes only the two atomic flags and
// sends the app-open event. It survives scene loads; a second one destroys itself.
class FirebaseEvent : public platform::PersistentSingleton<FirebaseEvent> {
public:
    bool autoInit = false;

    void VisitFields(platform::FieldVisitor& v) override;
    void Awake() override;

    void Init();
    void TrackingEvent(const std::string& category, const std::string& eventName,
                       const std::string& paramOne, const std::string& paramTwo = "",
                       const std::string& valueOneName = "", int64_t valueOne = 0,
                       const std::string& valueTwoName = "", int64_t valueTwo = 0,
                       const std::string& valueThreeName = "", int64_t valueThree = 0);
    void AnalyticsAppOpen();
    void AnalyticsLevelStart(const std::string& levelName);
    void AnalyticsLevelEnd(const std::string& levelName, int isSuccess);

    platform::DependencyStatus dependencyStatus() const { return check_->dependencyStatus; }
    bool firebaseInitialized() const { return check_->firebaseInitialized; }

    // What the dependency check's completion writes. Shared with the completion, so a check
    // finishing after this component is gone writes into memory that is still alive.
    struct CheckState {
        std::atomic<platform::DependencyStatus> dependencyStatus{
            platform::DependencyStatus::UnavailableOther};
        std::atomic<bool> firebaseInitialized{false};
    };

private:
    // The SDK while the wrapper may send; null (nothing sent) before a successful check.
    platform::AnalyticsSdk* Sender() const;

    std::shared_ptr<CheckState> check_ = std::make_shared<CheckState>();
};
