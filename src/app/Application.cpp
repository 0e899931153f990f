#include "app/Application.h"

#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>

#include "app/ComponentCatalog.h"
#include "game/Util.h"
#include "monsters/MonsterStats.h"
#include "platform/audio/SoundSynth.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Random.h"
#include "platform/device/Device.h"
#include "platform/input/InputScript.h"
#include "platform/net/HttpClient.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/ParticleSystem.h"
#include "service/PelorinScene.h"
#include "service/ServiceConfig.h"

namespace {

using platform::Log;

// Set by SIGINT/SIGTERM so a headless run (which has no window events) stops cleanly too.
volatile std::sig_atomic_t gStopRequested = 0;
void RequestStop(int) {
    gStopRequested = 1;
}

constexpr float kHeadlessFrame = 1.0f / 60.0f;
constexpr double kHeadlessLimitSeconds = 600.0;

std::string DefaultAssets() {
    namespace fs = std::filesystem;
    std::error_code ignored;
    const fs::path here = fs::canonical("/proc/self/exe", ignored).parent_path();
    for (const fs::path& candidate : {here / "assets", here / "../assets", here / "../../assets",
                                      here / "../../../assets", fs::path("assets")}) {
        if (fs::exists(candidate / "scenes"))
            return fs::weakly_canonical(candidate).string();
    }
    return "assets";
}

}  // namespace

Application::Application(AppOptions options) : options_(std::move(options)) {}

Application::~Application() {
    // Scene objects go before the systems they are registered with.
    for (platform::GameObject* root : engine_.RootObjects())
        engine_.Destroy(root);
    engine_.Frame(0.0f);
}

int Application::Run() {
    if (!SetUp())
        return engine_.FatalError().empty() ? 2 : 1;
    const std::string error = engine_.LoadSceneNow(options_.scene);
    if (!error.empty()) {
        Log::Error("{}", error);
        return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    if (options_.headless) {
        RunHeadless();
    } else {
        RunWindowed();
    }
    engine_.Quit();
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!options_.screenshot.empty() && render_ && !render_->SaveScreenshot(options_.screenshot)) {
        return 1;
    }
    if (!engine_.FatalError().empty())
        return 1;
    if (options_.stats)
        PrintStats(wall);
    return 0;
}

bool Application::SetUp() {
    Log::SetLevel(Log::ParseLevel(options_.logLevel, Log::Level::Info));
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);
    if (!options_.dataDir.empty())
        platform::Paths::SetData(options_.dataDir);
    platform::Paths::SetAssets(options_.assetsDir.empty() ? DefaultAssets() : options_.assetsDir);
    Log::OpenFile(platform::Paths::Data() + "/pinball.log");
    if (!options_.lang.empty()) {
        platform::Device::SetLanguageOverride(platform::LanguageFromCode(options_.lang));
    }
    platform::Random::InitState(options_.seed);
    if (const std::string problem =
            platform::PlayerPrefs::Open(platform::Paths::Data() + "/prefs.sqlite");
        !problem.empty()) {
        Log::Warning("Application::SetUp() - preferences kept in memory only: {}", problem);
    }
    // The logo scene installs the key set too; a start in another scene must not miss it.
    Util::SetEncryptBase();
    if (!OpenDisplay())
        return false;

    physics_ = std::make_unique<platform::PhysicsSystem>(platform::PhysicsSettings::LoadProject());
    physics_->Install(engine_);
    platform::ParticleSystem::SetGravity(physics_->gravity());
    input_ = std::make_unique<platform::InputSystem>();
    engine_.AddSystem(input_.get());
    ui_ = std::make_unique<platform::UiSystem>();
    engine_.AddSystem(ui_.get());
    http_ = std::make_unique<platform::HttpPollSystem>(platform::HttpClient::Instance());
    engine_.AddSystem(http_.get());
    cloud_ = std::make_unique<platform::CloudSave>();
    engine_.AddSystem(cloud_.get());
    AddAdvertServices();
    if (!options_.serviceConfig.empty())
        ServiceConfig::SetOverridePath(options_.serviceConfig);
    PelorinScene::SkipAuthForThisRun(options_.offline);
    if (options_.autoplay) {
        autoPlayer_ = std::make_unique<AutoPlayer>(*input_);
        engine_.AddSystem(autoPlayer_.get());
    }
    if (!options_.inputScript.empty()) {
        try {
            input_->PlayScript(platform::InputScript::Load(options_.inputScript));
        } catch (const std::exception& e) {
            Log::Error("{}", e.what());
            return false;
        }
    }
    audio_ = std::make_unique<platform::AudioSystem>(
        platform::AudioSettings{.openDevice = !options_.headless});
    engine_.AddSystem(audio_.get());
    platform::SoundSynth::AddAllTo(audio_->clips());
    if (render_ && !options_.headless)
        engine_.AddSystem(render_.get());
    RegisterAllComponents();
    return true;
}

bool Application::OpenDisplay() {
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
    render_ = std::make_unique<platform::RenderSystem>(*window_, render);
    return true;
}

void Application::AddAdvertServices() {
    const platform::AdsConfig ads = platform::AdsConfig::LoadProject();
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
        if (render_ && LastFrameAhead() && !engine_.GetSystem<platform::RenderSystem>()) {
            engine_.AddSystem(render_.get());
        }
        engine_.Frame(kHeadlessFrame);
    }
}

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
    while (!Finished() && !input_->QuitRequested()) {
        const auto now = Clock::now();
        const float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        engine_.Frame(dt);
        window_->SwapBuffers();
    }
}

bool Application::Finished() const {
    const platform::FrameClock& clock = const_cast<platform::Engine&>(engine_).clock();
    if (engine_.QuitRequested() || gStopRequested)
        return true;
    if (options_.frames && clock.frameCount >= *options_.frames)
        return true;
    if (options_.seconds && clock.time + 1e-9 >= *options_.seconds)
        return true;
    // Headless runs without a limit stop after ten simulated minutes.
    return options_.headless && !options_.frames && !options_.seconds &&
           clock.time >= kHeadlessLimitSeconds;
}

void Application::PrintStats(double wallSeconds) const {
    const platform::FrameClock& clock = const_cast<platform::Engine&>(engine_).clock();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("simulated_seconds: %.3f\n", clock.time);
    std::printf("frames: %lld\n", clock.frameCount);
    std::printf("fixed_steps: %lld\n", clock.fixedSteps);
    std::printf("wall_seconds: %.3f\n", wallSeconds);
    std::printf("peak_memory_mb: %.1f\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
    std::printf("scene: %s\n", engine_.ActiveSceneName().c_str());
    if (autoPlayer_)
        autoPlayer_->PrintStats(stdout);
    MonsterStats::Print(stdout);
    for (const auto& [type, count] : physics_->BallTouchCounts()) {
        std::printf("ball_touches_%s: %lld\n", type.c_str(), count);
    }
}
