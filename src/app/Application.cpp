/*
 * Runs the game once from start to exit status: it finds the assets, builds the engine's systems,
 * loads the first scene, loops over frames and then settles screenshot, recording and statistics.
 * A run either plays a recording and compares itself with it, or is itself recorded; both go
 * through the same per-frame step, which reports the engine's clock to the recorder or the
 * replayer. A run can also end by preparing options for a following run, which is how the game
 * switches to watching a replay and back. The options in use may be changed by a replay, while a
 * second, constant copy keeps what the run was given.
 */
#include "app/Application.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>

#include "app/AssetLocator.h"
#include "app/BuildInfo.h"
#include "app/ComponentCatalog.h"
#include "app/GameStateProbe.h"
#include "game/Util.h"
#include "monsters/MonsterStats.h"
#include "platform/audio/SoundCache.h"
#include "platform/audio/SoundSynth.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "platform/device/Device.h"
#include "platform/image/ImageCache.h"
#include "platform/input/InputScript.h"
#include "platform/net/HttpClient.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/ProgramCache.h"
#include "platform/replay/ReplayCodec.h"
#include "platform/replay/ReplayRequest.h"
#include "service/PelorinScene.h"
#include "service/ServiceConfig.h"

namespace {

using platform::Log;

// Set by SIGINT/SIGTERM so a headless run (which has no window events) stops cleanly too.
volatile std::sig_atomic_t gStopRequested = 0;
// A signal handler may do very little, so it only sets the flag; Finished() sees it before the
// next frame.
void RequestStop(int) {
    gStopRequested = 1;
}

// A constant step makes a headless run independent of the machine's speed. With the limit below, a
// run without limits of its own ends after about 36,000 frames.
constexpr float kHeadlessFrame = 1.0f / 60.0f;
constexpr double kHeadlessLimitSeconds = 600.0;

}  // namespace

// The copy into options_ must come before the move: members are initialised in declaration order,
// and options_ is declared ahead of given_.
Application::Application(AppOptions options) : options_(options), given_(std::move(options)) {}

Application::~Application() {
    // Scene objects go before the systems they are registered with.
    for (platform::GameObject* root : engine_.RootObjects())
        engine_.Destroy(root);
    // Members are destroyed only after this body, so the systems added to the engine are still
    // alive during this last, zero-length frame.
    engine_.Frame(0.0f);
}

// The replay is opened before SetUp() because it replaces the seed and the window size that
// SetUp() uses. A failed step returns early and skips the ones after it, so a failed screenshot
// also means no statistics.
int Application::Run() {
    if (!LocateAssets() || !OpenReplay())
        return kExitRuntimeError;
    if (!SetUp())
        return kExitRuntimeError;
    const std::string error = engine_.LoadSceneNow(options_.scene);
    if (!error.empty()) {
        Log::Error("{}", error);
        return kExitRuntimeError;
    }
    // Timing starts after the scene has loaded, so the wall time in the statistics covers the loop
    // and the engine's shutdown, not the start-up.
    const auto start = std::chrono::steady_clock::now();
    if (options_.headless) {
        RunHeadless();
    } else {
        RunWindowed();
    }
    engine_.Quit();
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Comes after Quit(), so that preferences written while the engine shuts down are covered as
    // well. A failure is logged but does not change the exit status.
    if (!platform::PlayerPrefs::Flush())
        Log::Error("Application::Run() - preference writes still queued at exit");
    if (!options_.screenshot.empty() && render_ && !render_->SaveScreenshot(options_.screenshot)) {
        return kExitRuntimeError;
    }
    if (!engine_.FatalError().empty())
        return kExitRuntimeError;
    if (!input_->ScriptFailure().empty()) {
        Log::Error("{}", input_->ScriptFailure());
        return kExitRuntimeError;
    }
    if (recorder_ && !recorder_->Finish())
        return kExitRuntimeError;
    // A replay that ran out hands back to the game. Closing the window or a stop signal means the
    // user wants to leave, so no next run is set then.
    if (options_.watching && !input_->QuitRequested() && !gStopRequested)
        HandBackToGame();
    if (options_.stats)
        PrintStats(wall);
    return ReplayVerdict();
}

// Loads the recording named in the options, if there is one, and lets it override them. When a
// watched recording cannot be opened, the game is set as the next run although this one returns
// false, so the exit status alone does not tell whether play goes on.
bool Application::OpenReplay() {
    if (options_.replayPath.empty())
        return true;
    try {
        replay_ = RunReplayer::Open(options_.replayPath);
    } catch (const platform::ReplayError& e) {
        if (!options_.watching) {
            Log::Error("{}", e.what());
            return false;
        }
        Log::Warning("{}", e.what());
        HandBackToGame();
        return false;
    }
    // The recording decides how the run starts; the service stays out of a replay.
    options_.scene = replay_->scene;
    options_.seed = replay_->seed;
    options_.width = replay_->width;
    options_.height = replay_->height;
    options_.offline = true;
    return true;
}

// Stored values first, then the generator: putting them back draws random numbers too.
bool Application::PrepareStartState() {
    if (!replay_) {
        // Taken before the run can change the stored values; AddReplaySession() later puts this
        // snapshot into the recording.
        startState_ = ReplayStartState::Capture();
        platform::Random::InitState(options_.seed);
        return true;
    }
    // The recorded preferences go into a store in memory, so that playing a recording does not
    // overwrite the player's own.
    platform::PlayerPrefs::OpenInMemory();
    try {
        ReplayStartState::Apply(replay_->prefs);
    } catch (const std::exception& e) {
        Log::Error("{}: {}", options_.replayPath, e.what());
        return false;
    }
    // Systems are built after this, so random numbers they draw follow the recorded seed as well.
    platform::Random::InitState(options_.seed);
    return true;
}

// Creates either the replayer or the recorder, never both. It needs the input system, and the
// display must be open because the recorded size is read from the screen. A run is recorded even
// without --record.
void Application::AddReplaySession() {
    if (replay_) {
        replayer_ = std::make_unique<RunReplayer>(std::move(*replay_), *input_);
        // The content has been moved out; from here on replayer_ is what tells that this run is a
        // replay.
        replay_.reset();
        return;
    }
    platform::Replay start;
    start.programVersion = BuildInfo::Version();
    start.buildId = BuildInfo::Id();
    start.scene = options_.scene;
    start.seed = options_.seed;
    start.width = platform::Screen::width();
    start.height = platform::Screen::height();
    start.prefs = startState_;
    recorder_ = std::make_unique<RunRecorder>(
        std::move(start), *input_, platform::Paths::Data() + "/replays", options_.recordPath);
}

// Turns the comparison into the exit status: 0 without a replay or when nothing differed,
// kExitRuntimeError for a difference. While watching, a difference is no reason to fail, so it is
// logged as a warning and gives 0.
int Application::ReplayVerdict() const {
    if (!replayer_)
        return 0;
    const std::optional<std::string>& difference = replayer_->difference();
    if (difference && options_.watching) {
        Log::Warning("{}: {}", options_.replayPath, *difference);
        return 0;
    }
    if (difference) {
        Log::Error("{}: {}", options_.replayPath, *difference);
        if (options_.stats)
            std::printf("replay: differs\n");
        return kExitRuntimeError;
    }
    if (options_.stats)
        std::printf("replay: identical\n");
    return 0;
}

void Application::Frame(float dt) {
    // The engine decides how many fixed steps a frame takes, so they are counted from outside: a
    // counter going from 100 to 102 gives 2. A replay that takes another number of steps has left
    // the recorded course.
    const long long stepsBefore = engine_.clock().fixedSteps;
    engine_.Frame(dt);
    const auto steps = static_cast<uint32_t>(engine_.clock().fixedSteps - stepsBefore);
    if (recorder_)
        recorder_->EndFrame(dt, steps, engine_.clock().time);
    if (replayer_)
        replayer_->EndFrame(steps, engine_.clock().time);
    // Last, so that the frame in which the request was made is still recorded.
    TakeWatchRequest();
}

// Starts from given_, not options_, because OpenReplay() has put the recording's scene, seed, size
// and offline mode into options_. Setting nextRun_ also makes Finished() true.
void Application::HandBackToGame() {
    AppOptions game = given_;
    game.replayPath.clear();
    game.inputScript.clear();
    game.watching = false;
    game.scene = options_.returnScene;
    nextRun_ = std::move(game);
}

// The ready screen asked for a recorded game: this run hands over to one that plays it, and
// that one hands back to the game in the scene it was asked from.
void Application::TakeWatchRequest() {
    // Taken before the test for a replay, so a request made during a replay is dropped instead of
    // waiting for a later run.
    const std::optional<std::string> path = platform::ReplayRequest::Take();
    if (!path || replayer_)
        return;
    AppOptions watch = given_;
    watch.replayPath = *path;
    watch.inputScript.clear();
    // The game that follows the replay inherits this too, so it does not write over the file this
    // run was recorded to.
    watch.recordPath.clear();
    watch.watching = true;
    watch.returnScene = engine_.ActiveSceneName();
    nextRun_ = std::move(watch);
}

bool Application::LocateAssets() {
    namespace fs = std::filesystem;
    // A folder given by hand is used or refused; there is no fall back to the search, which would
    // hide a mistyped path.
    if (!options_.assetsDir.empty()) {
        std::error_code ignored;
        if (!fs::is_directory(fs::path(options_.assetsDir) / "scenes", ignored)) {
            Log::Error("--assets {}: not an assets folder (it holds no scenes/)",
                       options_.assetsDir);
            return false;
        }
        platform::Paths::SetAssets(options_.assetsDir);
        return true;
    }
    const AssetLocator locator = AssetLocator::ForThisProgram();
    const std::optional<fs::path> found = locator.Find();
    if (!found) {
        Log::Error("{}", locator.NotFoundMessage());
        return false;
    }
    platform::Paths::SetAssets(found->string());
    return true;
}

// Builds everything the first scene needs, in an order that matters: the data folder before the
// paths derived from it, settings before the systems constructed from them, and the input system
// before the recorder, bot and script that use it. Returns false when the run cannot start.
bool Application::SetUp() {
    Log::SetLevel(Log::ParseLevel(options_.logLevel, Log::Level::Info));
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);
    if (!options_.dataDir.empty())
        platform::Paths::SetData(options_.dataDir);
    Log::OpenFile(platform::Paths::Data() + "/pinball.log");
    platform::ImageCache::SetFolder(platform::Paths::Data() + "/images");
    platform::ProgramCache::SetFolder(platform::Paths::Data() + "/shaders");
    if (!options_.lang.empty()) {
        platform::Device::SetLanguageOverride(platform::LanguageFromCode(options_.lang));
    }
    // Not a reason to stop: the game stays playable, but this run's preferences are not kept.
    if (const std::string problem =
            platform::PlayerPrefs::Open(platform::Paths::Data() + "/prefs.sqlite");
        !problem.empty()) {
        Log::Warning("Application::SetUp() - preferences kept in memory only: {}", problem);
    }
    if (!options_.serviceConfig.empty())
        ServiceConfig::SetOverridePath(options_.serviceConfig);
    if (!LoadSettings() || !PrepareStartState())
        return false;
    if (!OpenDisplay())
        return false;

    physics_ = std::make_unique<platform::PhysicsSystem>(physicsSettings_);
    physics_->Install(engine_);
    ballTouches_.Watch(*physics_);
    platform::ParticleSystem::SetGravity(physics_->gravity());
    input_ = std::make_unique<platform::InputSystem>();
    engine_.AddSystem(input_.get());
    ui_ = std::make_unique<platform::UiSystem>();
    engine_.AddSystem(ui_.get());
    http_ = std::make_unique<platform::HttpPollSystem>(platform::HttpClient::Instance());
    engine_.AddSystem(http_.get());
    cloud_ = std::make_unique<platform::CloudSave>(cloudSettings_);
    engine_.AddSystem(cloud_.get());
    AddAdvertServices();
    // Set for either value, so a run with the service does not depend on what an earlier one in
    // the same process chose.
    PelorinScene::SkipAuthForThisRun(options_.offline);
    AddReplaySession();
    if (options_.autoplay) {
        autoPlayer_ = std::make_unique<AutoPlayer>(*input_);
        engine_.AddSystem(autoPlayer_.get());
    }
    if (options_.stats) {
        playStats_ = std::make_unique<PlayStats>();
        engine_.AddSystem(playStats_.get());
    }
    if (!options_.inputScript.empty()) {
        try {
            // Only a script that cannot be loaded fails here; one that goes wrong during play ends
            // the loop through ScriptFailure().
            input_->PlayScript(platform::InputScript::Load(options_.inputScript));
        } catch (const std::exception& e) {
            Log::Error("{}", e.what());
            return false;
        }
    }
    // Headless runs open no sound device but still get the clips, so code that looks them up
    // behaves alike in both modes.
    audio_ = std::make_unique<platform::AudioSystem>(
        platform::AudioSettings{.openDevice = !options_.headless});
    engine_.AddSystem(audio_.get());
    platform::SoundCache(platform::Paths::Data() + "/sounds")
        .AddAllTo(audio_->clips(), platform::SoundSynth::kFrequency);
    // A headless run that wants a screenshot has a renderer too, but RunHeadless() adds it to the
    // engine only when the last frame is near.
    if (render_ && !options_.headless)
        engine_.AddSystem(render_.get());
    RegisterAllComponents();
    return true;
}

// Each step runs only while no error has been found, so the first failing one is the one reported.
bool Application::LoadSettings() {
    using platform::Paths;
    // The logo scene installs the key set too; a start in another scene must not miss it.
    std::string error = Util::SetEncryptBase();
    if (error.empty())
        error = physicsSettings_.LoadFile(Paths::Asset(platform::PhysicsSettings::kProjectFile));
    if (error.empty())
        error = adsConfig_.LoadFile(Paths::Asset(platform::AdsConfig::kProjectFile));
    if (error.empty())
        error = cloudSettings_.LoadFile(Paths::Asset(platform::CloudSaveSettings::kProjectFile));
    if (error.empty())
        error = ServiceConfig::LoadCurrent();
    if (!error.empty())
        Log::Error("{}", error);
    return error.empty();
}

bool Application::OpenDisplay() {
    // A headless run without a screenshot leaves window_ and render_ null, which is why other
    // methods test render_ before using it.
    const bool wantsPictures = !options_.headless || !options_.screenshot.empty();
    if (!wantsPictures)
        return true;
    try {
        platform::WindowOptions w;
        w.width = options_.width;
        w.height = options_.height;
        w.fullscreen = options_.fullscreen;
        w.gles = options_.gles;
        window_ =
            options_.headless ? platform::Window::CreateHeadless(w) : platform::Window::Create(w);
    } catch (const platform::WindowError& e) {
        Log::Error("{}", e.what());
        return false;
    }
    platform::RenderOptions render;
    render.quality = platform::ParseRenderQuality(options_.quality);
    // The renderer works on the window, and window_ is declared before render_, so the renderer is
    // destroyed first.
    render_ = std::make_unique<platform::RenderSystem>(*window_, render);
    return true;
}

// Needs the loaded ads settings. The seed of the two advert services comes from there, so --seed
// does not affect them.
void Application::AddAdvertServices() {
    const platform::AdsConfig& ads = adsConfig_;
    interstitials_ = std::make_unique<platform::InterstitialSdk>(ads.interstitial, ads.seed);
    rewardedVideos_ = std::make_unique<platform::RewardedVideoSdk>(ads.rewardedVideo, ads.seed);
    analytics_ = std::make_unique<platform::AnalyticsSdk>(ads.analytics);
    engine_.AddSystem(interstitials_.get());
    engine_.AddSystem(rewardedVideos_.get());
    engine_.AddSystem(analytics_.get());
}

void Application::RunHeadless() {
    // A picture costs far more than the game on a software rasteriser: draw only the last frame.
    while (!Finished()) {
        // The lookup in the engine keeps the renderer from being added a second time when the
        // condition holds for several frames.
        if (render_ && LastFrameAhead() && !engine_.GetSystem<platform::RenderSystem>()) {
            engine_.AddSystem(render_.get());
        }
        // A replay has to advance by the recorded frame times, since another step would change the
        // game.
        Frame(replayer_ ? replayer_->NextDt() : kHeadlessFrame);
        if (engine_.GetSystem<platform::RenderSystem>())
            NoteFrameDrawn();
    }
}

// The first frame counts as drawn once the rasteriser has finished it (a window: once it has
// been handed to the display).
void Application::NoteFrameDrawn() {
    if (firstFrameDrawn_)
        return;
    // Waits for the drawing to complete, so the time below covers it. Only the first frame pays
    // for this wait.
    render_->Finish();
    firstFrameDrawn_ = std::chrono::system_clock::now();
}

// Tells whether the coming frame reaches the limit Finished() tests afterwards. With --frames 10
// it turns true at a frame count of 9, so the tenth frame is drawn. The small addition absorbs
// rounding in the summed time.
bool Application::LastFrameAhead() const {
    const platform::FrameClock& clock = const_cast<platform::Engine&>(engine_).clock();
    const double next = clock.time + kHeadlessFrame + 1e-9;
    if (options_.frames && clock.frameCount + 1 >= *options_.frames)
        return true;
    if (options_.seconds && next >= *options_.seconds)
        return true;
    return !options_.frames && !options_.seconds && next >= kHeadlessLimitSeconds;
}

void Application::RunWindowed() {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    // Frame times in whole ticks of 0.1 ms (the rest carried to the next frame), so that a
    // replay file stores each in two bytes and replays it bit for bit.
    constexpr double kTicksPerSecond = 10000.0;
    double untimed = 0.0;
    while (!Finished() && !input_->QuitRequested()) {
        const auto now = Clock::now();
        untimed += std::chrono::duration<double>(now - last).count();
        last = now;
        // With 16.67 ms elapsed this gives 166 ticks, a step of 16.6 ms, and carries 0.07 ms. The
        // next 16.67 ms make 16.74 ms, so 167 ticks, and no time is lost over the run.
        const double ticks = std::floor(untimed * kTicksPerSecond);
        untimed -= ticks / kTicksPerSecond;
        const float dt = static_cast<float>(ticks) / static_cast<float>(kTicksPerSecond);
        if (replayer_) {
            WatchReplay(dt);
        } else {
            Frame(dt);
        }
        window_->SwapBuffers();
        NoteFrameDrawn();
    }
}

// Plays recorded frames at the watcher's speed: as many as the wall time since the last shown
// frame covers (at least one, so the picture moves), none while paused.
void Application::WatchReplay(float wallDt) {
    // The engine does not advance, but controls are still polled so that the watcher can resume,
    // and the still picture is drawn for the buffer swap. Returning before the sum below means a
    // pause is not caught up afterwards.
    if (replayer_->paused()) {
        input_->PollControls();
        render_->Render();
        return;
    }
    // At speed 2, a wall time of 0.02 s makes 0.04 s due. Recorded frames of 0.0166 s leave
    // 0.0234, 0.0068 and then -0.0098, so three are played.
    replayDue_ += wallDt * replayer_->speed();
    do {
        const float dt = replayer_->NextDt();
        Frame(dt);
        replayDue_ -= dt;
    } while (replayDue_ > 0.0 && !Finished());
    // The overshoot is dropped instead of being charged to the next picture.
    replayDue_ = std::max(replayDue_, 0.0);
}

bool Application::Finished() const {
    const platform::FrameClock& clock = const_cast<platform::Engine&>(engine_).clock();
    // These reasons end any run, replays included.
    if (engine_.QuitRequested() || gStopRequested || !input_->ScriptFailure().empty())
        return true;
    if (nextRun_)
        return true;
    // A replay ends with its recording, so the frame and time limits below do not apply to it.
    if (replayer_)
        return replayer_->Finished();
    if (options_.frames && clock.frameCount >= *options_.frames)
        return true;
    // The tolerance keeps rounding in the summed time from adding one more frame.
    if (options_.seconds && clock.time + 1e-9 >= *options_.seconds)
        return true;
    // Headless runs without a limit stop after ten simulated minutes.
    return options_.headless && !options_.frames && !options_.seconds &&
           clock.time >= kHeadlessLimitSeconds;
}

void Application::PrintStats(double wallSeconds) const {
    const platform::FrameClock& clock = const_cast<platform::Engine&>(engine_).clock();
    rusage usage{};
    // Linux gives the peak in kilobytes for the whole process, hence the division: 204800 prints
    // as 200.0.
    getrusage(RUSAGE_SELF, &usage);
    std::printf("simulated_seconds: %.3f\n", clock.time);
    std::printf("frames: %lld\n", clock.frameCount);
    std::printf("fixed_steps: %lld\n", clock.fixedSteps);
    std::printf("wall_seconds: %.3f\n", wallSeconds);
    std::printf("peak_memory_mb: %.1f\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
    // Left out when no frame was drawn, as in a headless run without a screenshot.
    if (firstFrameDrawn_) {
        const std::chrono::duration<double> unix = firstFrameDrawn_->time_since_epoch();
        std::printf("first_frame_drawn_unix_s: %.6f\n", unix.count());
    }
    std::printf("scene: %s\n", engine_.ActiveSceneName().c_str());
    std::printf("score: %d\n", GameStateProbe::Score());
    if (autoPlayer_)
        autoPlayer_->PrintStats(stdout);
    if (playStats_) {
        playStats_->Print(stdout);
        if (!options_.densityFile.empty() && !playStats_->WriteDensity(options_.densityFile))
            Log::Error("Application::PrintStats() - cannot write {}", options_.densityFile);
    }
    MonsterStats::Print(stdout);
    for (const auto& [type, count] : ballTouches_.Counts()) {
        std::printf("ball_touches_%s: %lld\n", type.c_str(), count);
    }
}
