/*
 * Reads the advert and analytics settings from JSON and checks them on the way. LoadProject calls
 * LoadFile, which parses the file and passes it to LoadJson, which hands each section to its own
 * reader. The readers report a bad value by throwing SettingsError; LoadJson turns that into a
 * message, and an empty string means success. A load takes effect as a whole or not at all.
 */
#include "platform/ads/AdsConfig.h"

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/SettingsSection.h"

namespace platform {
namespace {

constexpr float kMaxSeconds = 3600.0f;
constexpr int kMaxErrorLimit = 1000000;

void ReadInterstitial(const nlohmann::json& json, InterstitialSettings& out) {
    SettingsSection s(json, "interstitial");
    s.Number("startupDelaySeconds", out.startupDelaySeconds, 0.0f, kMaxSeconds);
    s.Number("loadDelaySeconds", out.loadDelaySeconds, 0.0f, kMaxSeconds);
    s.Number("fillRate", out.fillRate, 0.0f, 1.0f);
    s.Flag("forceLoadFailure", out.forceLoadFailure);
    s.Flag("needConnection", out.needConnection);
    s.Integer("errorLimit", out.errorLimit, 1, kMaxErrorLimit);
    // Comes after the reads in each section, since it is given no list of the names that are
    // allowed.
    s.RejectUnknown();
}

void ReadRewardedVideo(const nlohmann::json& json, RewardedVideoSettings& out) {
    SettingsSection s(json, "rewardedVideo");
    s.Number("loadDelaySeconds", out.loadDelaySeconds, 0.0f, kMaxSeconds);
    s.Number("fillRate", out.fillRate, 0.0f, 1.0f);
    s.Number("videoSeconds", out.videoSeconds, 0.0f, kMaxSeconds);
    s.Flag("forceLoadFailure", out.forceLoadFailure);
    s.Flag("forceShowFailure", out.forceShowFailure);
    s.Flag("needConnection", out.needConnection);
    s.String("adNetworkName", out.adNetworkName);
    s.RejectUnknown();
}

void ReadAnalytics(const nlohmann::json& json, AnalyticsSettings& out) {
    SettingsSection s(json, "analytics");
    s.Number("checkDelaySeconds", out.checkDelaySeconds, 0.0f, kMaxSeconds);
    // Starts from the current status as text, so the value parsed below is valid even if the field
    // leaves it unchanged.
    std::string status(ToString(out.dependencyStatus));
    s.String("dependencyStatus", status);
    const std::optional<DependencyStatus> parsed = DependencyStatusFromString(status);
    if (!parsed) {
        throw SettingsError("field '" + s.Name("dependencyStatus") + "': unknown status \"" +
                            status + "\"");
    }
    out.dependencyStatus = *parsed;
    s.String("eventsFile", out.eventsFile);
    // "events.log" passes, while an empty name, "logs/events.log" and "a..b" are refused.
    if (out.eventsFile.empty() || out.eventsFile.find('/') != std::string::npos ||
        out.eventsFile.find("..") != std::string::npos) {
        throw SettingsError("field '" + s.Name("eventsFile") + "': expected a plain file name");
    }
    s.RejectUnknown();
}

}  // namespace

std::string AdsConfig::LoadFile(const std::string& path) {
    nlohmann::json json;
    if (std::string error = ReadSettingsFile(path, json); !error.empty())
        return error;
    const std::string error = LoadJson(json);
    // Errors in the content get the file's path in front; those from ReadSettingsFile are returned
    // as they come.
    return error.empty() ? "" : path + ": " + error;
}

std::string AdsConfig::LoadJson(const nlohmann::json& json) {
    // All changes go to a copy that starts with the present values. A section missing from the
    // JSON keeps its settings, and an error in a later section leaves this object untouched.
    AdsConfig loaded = *this;
    try {
        SettingsSection root(json, "");
        // The wider type holds the full range up to UINT32_MAX, and the range check makes the cast
        // back lossless.
        long long seedValue = loaded.seed;
        root.Integer("seed", seedValue, 0, UINT32_MAX);
        loaded.seed = static_cast<uint32_t>(seedValue);
        if (const nlohmann::json* v = root.Find("interstitial")) {
            ReadInterstitial(*v, loaded.interstitial);
        }
        if (const nlohmann::json* v = root.Find("rewardedVideo")) {
            ReadRewardedVideo(*v, loaded.rewardedVideo);
        }
        if (const nlohmann::json* v = root.Find("analytics"))
            ReadAnalytics(*v, loaded.analytics);
        root.RejectUnknown();
    } catch (const SettingsError& e) {
        // Only SettingsError is turned into a message; other exceptions pass on to the caller.
        return e.what();
    }
    *this = std::move(loaded);
    return "";
}

AdsConfig AdsConfig::LoadProject() {
    AdsConfig config;
    const std::string error = config.LoadFile(Paths::Asset(kProjectFile));
    if (!error.empty())
        Log::Error("AdsConfig::LoadProject() - {}", error);
    // After a failed load this still returns a usable configuration, the built-in defaults,
    // because LoadFile did not change it.
    return config;
}

}  // namespace platform
