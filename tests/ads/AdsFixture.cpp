/*
 * Provides the shared ground for the advert tests: a private data folder, shortened SDK delays and
 * an engine whose frames are stepped by hand. A test builds an AdsFixture, creates components,
 * advances time with Run or RunUntil, then reads the SDKs' state or the events file. The member
 * order in the class matters: the data folder is redirected before the SDKs are built, and the
 * engine is built last and destroyed first.
 */
#include "AdsFixture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "ads/AdsComponents.h"
#include "platform/ads/AdOverlay.h"
#include "platform/core/Paths.h"
#include "platform/ui/Button.h"

namespace ads_testing {

namespace fs = std::filesystem;
using Dovu3::ADG::ADGInterstitial;
using Dovu3::ADG::ADGManager;
using Dovu3::ADG::ADGRewardedVideo;

// Must be built while a test is running, since current_test_info() is null otherwise. The name
// leaves out the suite, so equally named tests in one process get the same path; clearing it first
// keeps their files apart.
DataFolder::DataFolder()
    : path_(fs::temp_directory_path() /
            ("ads-test-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name())),
      old_(platform::Paths::Data()) {
    fs::remove_all(path_);
    fs::create_directories(path_);
    platform::Paths::SetData(path_.string());
}

DataFolder::~DataFolder() {
    platform::Paths::SetData(old_);
    fs::remove_all(path_);
}

platform::AdsConfig QuickConfig() {
    platform::AdsConfig config;
    config.interstitial.startupDelaySeconds = 0.5f;
    config.interstitial.loadDelaySeconds = 0.25f;
    config.rewardedVideo.loadDelaySeconds = 0.25f;
    config.rewardedVideo.videoSeconds = 1.0f;
    config.analytics.checkDelaySeconds = 0.05f;
    return config;
}

AdsFixture::AdsFixture(const platform::AdsConfig& config)
    : interstitials(config.interstitial, config.seed),
      videos(config.rewardedVideo, config.seed),
      analytics(config.analytics) {
    RegisterAdsComponents();
    engine.AddSystem(&interstitials);
    engine.AddSystem(&videos);
    engine.AddSystem(&analytics);
}

void AdsFixture::Run(float seconds) {
    // The 1e-4 margin absorbs the rounding of repeated additions: 0.3 s gives 18 frames of 1/60 s,
    // not a stray 19th.
    for (float t = 0.0f; t < seconds - 1e-4f; t += kFrame)
        engine.Frame(kFrame);
}

bool AdsFixture::RunUntil(const std::function<bool()>& done) {
    // 400 turns of 5 ms make the 2 s limit in real time, while the engine's clock moves on by up
    // to 6.7 s. The condition is tested before each frame, so one that already holds runs none.
    for (int i = 0; i < 400 && !done(); ++i) {
        engine.Frame(kFrame);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Asked once more so that a result of the last frame counts; the condition must therefore bear
    // repeated calls.
    return done();
}

void AdsFixture::PressClose() {
    platform::AdOverlay* overlay =
        interstitials.IsShowing() ? interstitials.overlay() : videos.overlay();
    // A failed ASSERT returns from this helper only, and the calling test goes on.
    ASSERT_NE(overlay, nullptr) << "no advert on screen";
    overlay->closeButton()->Click();
    engine.Frame(kFrame);
}

ADGManager* MakeAdvertManager(platform::Engine& engine, bool withRewardedVideo) {
    platform::GameObject* root = engine.CreateObject("ADGManager");
    auto slot = [&](const char* name, bool fullScreen) {
        ADGInterstitial* s = engine.CreateObject(name, root)->AddComponent<ADGInterstitial>();
        s->messageObjName = name;
        s->isInterstitialFullScreen = fullScreen;
        return s;
    };
    ADGManager* manager = root->AddComponent<ADGManager>();
    manager->windowInterstitial = slot("ADGWindowInterstitial", false);
    manager->fullScreenInterstitial = slot("ADGFullScreenInterstitial", true);
    if (withRewardedVideo) {
        manager->rewardedVideo =
            engine.CreateObject("ADGRewardedVideo", root)->AddComponent<ADGRewardedVideo>();
    }
    return manager;
}

std::vector<nlohmann::json> AdsFixture::Events() const {
    std::vector<nlohmann::json> lines;
    // The whole file is read again on each call, so the result is a snapshot. A file that can't be
    // opened gives an empty list.
    std::ifstream in(analytics.EventsPath());
    for (std::string line; std::getline(in, line);)
        lines.push_back(nlohmann::json::parse(line));
    return lines;
}

}  // namespace ads_testing
