#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

#include "platform/ads/DependencyStatus.h"

namespace platform {

// How the desktop interstitial SDK behaves.
struct InterstitialSettings {
    // Seconds from initialisation until the SDK reports that it can be called.
    float startupDelaySeconds = 1.0f;
    float loadDelaySeconds = 0.5f;
    // Share of loads that receive an advert (0..1).
    float fillRate = 1.0f;
    // Every load fails ("forced failures"), or every load reports a missing connection.
    bool forceLoadFailure = false;
    bool needConnection = false;
    // Consecutive failed loads after which the SDK stops loading until it is initialised again.
    int errorLimit = 10;
};

// How the desktop rewarded-video SDK behaves.
struct RewardedVideoSettings {
    float loadDelaySeconds = 1.0f;
    float fillRate = 1.0f;
    // Length of the house video; watching it to the end earns the reward.
    float videoSeconds = 5.0f;
    bool forceLoadFailure = false;
    bool forceShowFailure = false;
    bool needConnection = false;
    std::string adNetworkName = "HouseAds";
};

// How the desktop analytics SDK behaves.
struct AnalyticsSettings {
    float checkDelaySeconds = 0.2f;
    DependencyStatus dependencyStatus = DependencyStatus::Available;
    // JSON-lines file of the logged events, inside the data folder.
    std::string eventsFile = "analytics_events.jsonl";
};

// The desktop advert and analytics SDKs' settings, read from assets/config/ads.json:
//   {"seed": 1,
//    "interstitial": {"startupDelaySeconds": 1, "loadDelaySeconds": 0.5, "fillRate": 1,
//                     "forceLoadFailure": false, "needConnection": false, "errorLimit": 10},
//    "rewardedVideo": {"loadDelaySeconds": 1, "fillRate": 1, "videoSeconds": 5,
//                      "forceLoadFailure": false, "forceShowFailure": false,
//                      "needConnection": false, "adNetworkName": "HouseAds"},
//    "analytics": {"checkDelaySeconds": 0.2, "dependencyStatus": "Available",
//                  "eventsFile": "analytics_events.jsonl"}}
// Every key is optional; an unknown key or a value out of range is an error.
struct AdsConfig {
    static constexpr const char* kProjectFile = "config/ads.json";

    // Seeds the fill-rate draws, so a run with a fill rate between 0 and 1 repeats itself.
    uint32_t seed = 1;
    InterstitialSettings interstitial;
    RewardedVideoSettings rewardedVideo;
    AnalyticsSettings analytics;

    // Returns "" or an error naming the file and the key; on error nothing is changed.
    std::string LoadFile(const std::string& path);
    std::string LoadJson(const nlohmann::json& json);
    // The project file from the assets folder; a missing or broken file is logged and the
    // defaults are kept.
    static AdsConfig LoadProject();
};

}  // namespace platform
