#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "ads/ADGInterstitial.h"
#include "ads/ADGManager.h"
#include "ads/ADGRewardedVideo.h"
#include "platform/ads/AdsConfig.h"
#include "platform/ads/AnalyticsSdk.h"
#include "platform/ads/InterstitialSdk.h"
#include "platform/ads/RewardedVideoSdk.h"
#include "platform/core/Engine.h"

namespace ads_testing {

constexpr float kFrame = 1.0f / 60.0f;

// A data folder of its own for one test, removed afterwards.
class DataFolder {
public:
    DataFolder();
    ~DataFolder();
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::string old_;
};

// Quick SDK settings for tests: the interstitial SDK is callable after 0.5 s and loads in
// 0.25 s, a video loads in 0.25 s and lasts 1 s, the dependency check takes 0.05 s.
platform::AdsConfig QuickConfig();

// An ADGManager object with a window slot "ADGWindowInterstitial", a full-screen slot
// "ADGFullScreenInterstitial" and, when asked, a rewarded-video slot, as in the scenes.
Dovu3::ADG::ADGManager* MakeAdvertManager(platform::Engine& engine, bool withRewardedVideo);

// The three desktop SDKs and an engine running them, with the advert components registered.
// The systems outlive the engine, which tells them about the components it destroys.
class AdsFixture {
public:
    explicit AdsFixture(const platform::AdsConfig& config = QuickConfig());

    void Run(float seconds);
    // Runs frames (and lets the analytics thread work) until `done` holds or 2 s passed.
    bool RunUntil(const std::function<bool()>& done);
    // Presses the close button of the advert overlay on screen and lets the SDKs notice.
    void PressClose();

    Dovu3::ADG::ADGManager* MakeManager(bool withRewardedVideo = true) {
        return MakeAdvertManager(engine, withRewardedVideo);
    }

    // The analytics events written so far, one JSON record per line.
    std::vector<nlohmann::json> Events() const;

    DataFolder data;
    platform::InterstitialSdk interstitials;
    platform::RewardedVideoSdk videos;
    platform::AnalyticsSdk analytics;
    platform::Engine engine;
};

}  // namespace ads_testing
