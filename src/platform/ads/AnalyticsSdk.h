#pragma once

#include <functional>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads/AdsConfig.h"
#include "platform/ads/AnalyticsParameter.h"
#include "platform/ads/DependencyStatus.h"
#include "platform/core/EngineSystem.h"

namespace platform {

// The desktop analytics SDK. Its dependency check really runs on a worker thread and calls its
// completion there, after the configured delay, with the configured status. Logged events are
// appended as JSON lines to a file in the data folder:
//   {"time":"2026-01-02T03:04:05.678Z","event":"level_end",
//    "parameters":{"level_name":"Ingame","success":1}}
// Logging is safe from any thread. Destroying the SDK finishes checks still waiting at once
// (their delay only stands for the time a device takes) and joins their threads: a completion
// never outlives the SDK, and a run that ends during the check still logs its app-open event.
class AnalyticsSdk : public EngineSystem {
public:
    // The SDK's standard event and parameter names.
    static constexpr const char* kEventAppOpen = "app_open";
    static constexpr const char* kEventLevelStart = "level_start";
    static constexpr const char* kEventLevelEnd = "level_end";
    static constexpr const char* kParameterLevelName = "level_name";
    static constexpr const char* kParameterSuccess = "success";

    using DependencyCompletion = std::function<void(DependencyStatus)>;

    explicit AnalyticsSdk(AnalyticsSettings settings = {});
    ~AnalyticsSdk() override;
    AnalyticsSdk(const AnalyticsSdk&) = delete;
    AnalyticsSdk& operator=(const AnalyticsSdk&) = delete;

    void CheckAndFixDependenciesAsync(DependencyCompletion completion);

    void LogEvent(const std::string& name);
    void LogEvent(const std::string& name, const std::string& parameterName,
                  const std::string& value);
    void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters);

    // The events file in the data folder as it was when the SDK was made.
    const std::string& EventsPath() const { return eventsPath_; }

private:
    void RunCheck(std::stop_token stop, DependencyCompletion completion) const;
    void Append(const std::string& line);

    AnalyticsSettings settings_;
    std::string eventsPath_;
    std::mutex fileMutex_;
    std::mutex threadsMutex_;
    std::vector<std::jthread> checks_;
};

}  // namespace platform
