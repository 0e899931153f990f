#include "app/Application.h"

#include <sys/resource.h>

#include <cstdio>
#include <filesystem>

#include "app/ComponentCatalog.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Random.h"

namespace {

constexpr float kHeadlessFrame = 1.0f / 60.0f;

std::string DefaultAssets(const char* exe) {
    namespace fs = std::filesystem;
    std::error_code ignored;
    const fs::path here = fs::canonical("/proc/self/exe", ignored).parent_path();
    for (const fs::path& candidate : {here / "assets", here / "../assets", here / "../../assets",
                                      here / "../../../assets", fs::path("assets")}) {
        if (fs::exists(candidate / "scenes")) return fs::weakly_canonical(candidate).string();
    }
    (void)exe;
    return "assets";
}

}  // namespace

Application::Application(AppOptions options) : options_(std::move(options)) {}

int Application::Run() {
    using platform::Log;
    Log::SetLevel(Log::ParseLevel(options_.logLevel, Log::Level::Info));
    if (!options_.dataDir.empty()) platform::Paths::SetData(options_.dataDir);
    platform::Paths::SetAssets(options_.assetsDir.empty() ? DefaultAssets(nullptr)
                                                          : options_.assetsDir);
    Log::OpenFile(platform::Paths::Data() + "/pinball.log");
    if (!options_.headless) {
        Log::Error("Application::Run() - this build has no window yet; run with --headless");
        return 2;
    }
    RegisterAllComponents();
    platform::Random::InitState(options_.seed);

    const std::string error = engine_.LoadSceneNow(options_.scene);
    if (!error.empty()) {
        Log::Error("{}", error);
        return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    while (!Finished()) engine_.Frame(kHeadlessFrame);
    engine_.Quit();
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!engine_.FatalError().empty()) return 1;
    if (options_.stats) PrintStats(wall);
    return 0;
}

bool Application::Finished() const {
    const platform::FrameClock& clock = const_cast<platform::Engine&>(engine_).clock();
    if (engine_.QuitRequested()) return true;
    if (options_.frames && clock.frameCount >= *options_.frames) return true;
    if (options_.seconds && clock.time + 1e-9 >= *options_.seconds) return true;
    // Headless runs without a limit stop after ten simulated minutes.
    return !options_.frames && !options_.seconds && clock.time >= 600.0;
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
}
