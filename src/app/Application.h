#pragma once

#include <chrono>
#include <memory>
#include <optional>

#include "app/AppOptions.h"
#include "app/AutoPlayer.h"
#include "app/BallTouches.h"
#include "app/PlayStats.h"
#include "app/ReplayStartState.h"
#include "app/RunRecorder.h"
#include "app/RunReplayer.h"
#include "platform/ads/AdsConfig.h"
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
    // The run to start after this one, when it handed over instead of ending.
    std::optional<AppOptions> NextRun() const { return nextRun_; }

private:
    bool LocateAssets();
    bool OpenReplay();
    bool PrepareStartState();
    void AddReplaySession();
    int ReplayVerdict() const;
    // One frame of the loop, recorded or checked against the replay being played.
    void Frame(float dt);
    void WatchReplay(float wallDt);
    void TakeWatchRequest();
    void HandBackToGame();
    bool SetUp();
    // Reads every settings file; false (the error logged) when one cannot be used.
    bool LoadSettings();
    void AddAdvertServices();
    bool OpenDisplay();
    void RunHeadless();
    void RunWindowed();
    void NoteFrameDrawn();
    bool Finished() const;
    bool LastFrameAhead() const;
    void PrintStats(double wallSeconds) const;

    AppOptions options_;
    const AppOptions given_;
    std::optional<AppOptions> nextRun_;
    platform::PhysicsSettings physicsSettings_;
    platform::AdsConfig adsConfig_;
    platform::CloudSaveSettings cloudSettings_;
    platform::Engine engine_;
    // Declared before the physics system, so it outlives every contact the system delivers.
    BallTouches ballTouches_;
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
    std::optional<platform::Replay> replay_;
    ReplayStartState::Values startState_;
    std::unique_ptr<RunRecorder> recorder_;
    std::unique_ptr<RunReplayer> replayer_;
    double replayDue_ = 0.0;
    // When the first picture was finished (the start-up benchmark measures from outside the
    // process, from the moment it was started).
    std::optional<std::chrono::system_clock::time_point> firstFrameDrawn_;
};
