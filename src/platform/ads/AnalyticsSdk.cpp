/*
 * Runs simulated dependency checks on worker threads and appends events to a file as JSON lines.
 * Each check has its own jthread, which waits out the configured delay and then passes the
 * configured status to its completion. The LogEvent overloads all end in the one taking a
 * parameter list, which builds the line that Append writes. Separate mutexes guard the thread list
 * and the file.
 */
#include "platform/ads/AnalyticsSdk.h"

#include <fmt/chrono.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <fstream>

#include "platform/core/Log.h"
#include "platform/core/Paths.h"

namespace platform {
namespace {

std::string UtcNow() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    return fmt::format("{:%Y-%m-%dT%H:%M:%S}.{:03}Z", floor<seconds>(now), millis);
}

nlohmann::ordered_json Value(const AnalyticsParameter& p) {
    return std::visit([](const auto& v) { return nlohmann::ordered_json(v); }, p.value);
}

}  // namespace

// eventsPath_ reads settings_, which is declared and so initialised first; the parameter has
// already been moved from.
AnalyticsSdk::AnalyticsSdk(AnalyticsSettings settings)
    : settings_(std::move(settings)), eventsPath_(Paths::Data() + "/" + settings_.eventsFile) {}

AnalyticsSdk::~AnalyticsSdk() {
    std::vector<std::jthread> checks;
    {
        // Swapped out so that the joins happen without the lock, which a completion starting
        // another check would need.
        std::lock_guard lock(threadsMutex_);
        checks.swap(checks_);
    }
    // Each jthread is asked to stop (finish its check now) and joined as it goes out of scope.
}

void AnalyticsSdk::CheckAndFixDependenciesAsync(DependencyCompletion completion) {
    std::lock_guard lock(threadsMutex_);
    checks_.emplace_back([this, completion = std::move(completion)](std::stop_token stop) {
        RunCheck(stop, completion);
    });
}

// Nothing notifies wake and the predicate is always false, so only the timeout or a stop request
// ends the wait.
void AnalyticsSdk::RunCheck(std::stop_token stop, DependencyCompletion completion) const {
    std::mutex waitMutex;
    std::condition_variable_any wake;
    std::unique_lock lock(waitMutex);
    const auto delay = std::chrono::duration<float>(settings_.checkDelaySeconds);
    // A stop request (the SDK going away) ends the wait early but still completes the check.
    wake.wait_for(lock, stop, delay, [] { return false; });
    lock.unlock();
    if (completion)
        completion(settings_.dependencyStatus);
}

void AnalyticsSdk::LogEvent(const std::string& name) {
    LogEvent(name, std::vector<AnalyticsParameter>{});
}

void AnalyticsSdk::LogEvent(const std::string& name, const std::string& parameterName,
                            const std::string& value) {
    LogEvent(name, std::vector<AnalyticsParameter>{{parameterName, value}});
}

void AnalyticsSdk::LogEvent(const std::string& name,
                            const std::vector<AnalyticsParameter>& parameters) {
    nlohmann::ordered_json line;
    line["time"] = UtcNow();
    line["event"] = name;
    // Starts as an object so that an event without parameters gets {} and not null; a repeated
    // name keeps its last value.
    nlohmann::ordered_json values = nlohmann::ordered_json::object();
    for (const AnalyticsParameter& p : parameters)
        values[p.name] = Value(p);
    line["parameters"] = std::move(values);
    Append(line.dump());
}

void AnalyticsSdk::Append(const std::string& line) {
    std::lock_guard lock(fileMutex_);
    std::ofstream file(eventsPath_, std::ios::app);
    file << line << '\n';
    // Flushed before the test, so a failed write shows in the stream state as a failed open does.
    file.flush();
    if (!file)
        Log::Error("AnalyticsSdk::LogEvent() - cannot write {}", eventsPath_);
}

}  // namespace platform
