#pragma once

#include <memory>

#include "app/AppOptions.h"
#include "app/AutoPlayer.h"
#include "app/PlayStats.h"
#include "platform/ads/AnalyticsSdk.h"
#include "platform/ads/InterstitialSdk.h"
#include "platform/ads/RewardedVideoSdk.h"
#include "platform/audio/AudioSystem.h"
#include "platform/cloud/CloudSave.h"
#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/net/HttpPollSystem.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"
#include "platform/ui/UiSystem.h"

// Sets up the engine and its systems from the options, runs the frame loop and reports.
class Application {
public:
    explicit Application(AppOptions options);
    ~Application();
    int Run();

private:
    bool SetUp();
    void AddAdvertServices();
    bool OpenDisplay();
    void RunHeadless();
    void RunWindowed();
    bool Finished() const;
    bool LastFrameAhead() const;
    void PrintStats(double wallSeconds) const;

    AppOptions options_;
    platform::Engine engine_;
    std::unique_ptr<platform::PhysicsSystem> physics_;
    std::unique_ptr<platform::InputSystem> input_;
    std::unique_ptr<platform::UiSystem> ui_;
    std::unique_ptr<platform::HttpPollSystem> http_;
    std::unique_ptr<platform::CloudSave> cloud_;
    std::unique_ptr<platform::InterstitialSdk> interstitials_;
    std::unique_ptr<platform::RewardedVideoSdk> rewardedVideos_;
    std::unique_ptr<platform::AnalyticsSdk> analytics_;
    std::unique_ptr<AutoPlayer> autoPlayer_;
    std::unique_ptr<PlayStats> playStats_;
    std::unique_ptr<platform::AudioSystem> audio_;
    std::unique_ptr<platform::Window> window_;
    std::unique_ptr<platform::RenderSystem> render_;
};
