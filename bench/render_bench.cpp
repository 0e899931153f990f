// Frame rate of the real Ingame table on the software rasteriser: the scene is loaded headless,
// a bot plays it, and every frame is drawn (game, physics and interface included) at each
// requested output size. Prints, per size,
//   fps_WxH: frames per second over the measured frames
//   cpu_ms_WxH: processor time of the whole process per frame, every thread (on a shared,
//               busy machine this is the steadier figure; pinned to one core, 1000 / cpu_ms is
//               the frame rate that core would reach alone)
//   submit_ms_WxH: processor time per frame of the thread that draws, inside the renderer (the
//                  driver's share of that thread included: vertex work, setup, draw calls)
//   ms_PASS_WxH: wall milliseconds of each render pass (a second run that waits for the
//                rasteriser after every pass, so the figures add up to about one frame)
//   draw_calls_WxH: GL draw calls of the last frame (3D scene and interface)
//   tier_WxH, internal_WxH: the quality tier and the 3D resolution that were used
//
//   render_bench [--frames N] [--size WxH]... [--quality auto|low|medium|high] [--gles]
//                [--screenshot PREFIX]
// Pin it to cores with `taskset -c 0-3`; LP_NUM_THREADS, when set, is left as it is.
#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "app/AutoPlayer.h"
#include "app/ComponentCatalog.h"
#include "game/Util.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundSynth.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Random.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"
#include "platform/ui/UiSystem.h"
#include "service/PelorinScene.h"

namespace {

using namespace platform;

constexpr float kFrame = 1.0f / 60.0f;

double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}
// Frames played before measuring: the bot starts the game and the camera settles on the ball.
constexpr int kWarmUpFrames = 90;
constexpr int kTimedPassFrames = 30;

struct Options {
    int frames = 150;
    std::vector<std::string> sizes;
    std::string quality = "auto";
    bool gles = false;
    std::string assets = PINBALL_ASSETS_DIR;
    std::string screenshot;
};

// One output size: the Ingame scene with its systems, played by the bot.
class TableRun {
public:
    TableRun(int width, int height, const Options& options) {
        WindowOptions w;
        w.width = width;
        w.height = height;
        w.gles = options.gles;
        window_ = Window::CreateHeadless(w);
        RenderOptions render;
        render.quality = ParseRenderQuality(options.quality);
        renderer_ = std::make_unique<RenderSystem>(*window_, render);
        physics_.Install(engine_);
        ParticleSystem::SetGravity(physics_.gravity());
        SoundSynth::AddAllTo(audio_.clips());
        for (EngineSystem* system :
             std::initializer_list<EngineSystem*>{&input_, &ui_, &bot_, &audio_, renderer_.get()})
            engine_.AddSystem(system);
        const std::string error = engine_.LoadSceneNow("Ingame");
        if (!error.empty())
            throw std::runtime_error(error);
    }
    ~TableRun() {
        for (GameObject* root : engine_.RootObjects())
            engine_.Destroy(root);
        engine_.Frame(0.0f);
    }

    // Wall seconds of `frames` frames, each finished by the rasteriser.
    double Play(int frames) {
        const auto start = std::chrono::steady_clock::now();
        submitMilliseconds_ = 0.0;
        for (int i = 0; i < frames; ++i) {
            engine_.Frame(kFrame);
            renderer_->Finish();
            submitMilliseconds_ += renderer_->stats().submitMilliseconds;
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // The drawing thread's processor milliseconds in the renderer over the last Play().
    double submitMilliseconds() const { return submitMilliseconds_; }

    PassTimes TimePasses(int frames) {
        PassTimes total{};
        renderer_->SetPassTiming(true);
        for (int i = 0; i < frames; ++i) {
            engine_.Frame(kFrame);
            for (int p = 0; p < kRenderPassCount; ++p)
                total[p] += renderer_->stats().passMilliseconds[p] / frames;
        }
        renderer_->SetPassTiming(false);
        return total;
    }

    const RenderSystem& renderer() const { return *renderer_; }

private:
    std::unique_ptr<Window> window_;
    std::unique_ptr<RenderSystem> renderer_;
    Engine engine_;
    PhysicsSystem physics_{PhysicsSettings::LoadProject()};
    InputSystem input_;
    UiSystem ui_;
    AudioSystem audio_{AudioSettings{.openDevice = false}};
    AutoPlayer bot_{input_};
    double submitMilliseconds_ = 0.0;
};

void Measure(const std::string& size, const Options& options) {
    int width = 0;
    int height = 0;
    if (std::sscanf(size.c_str(), "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0)
        throw std::runtime_error("bad size '" + size + "', expected WIDTHxHEIGHT");
    TableRun run(width, height, options);
    run.Play(kWarmUpFrames);
    const double cpuStart = ProcessCpuSeconds();
    const double seconds = run.Play(options.frames);
    const double cpuSeconds = ProcessCpuSeconds() - cpuStart;
    const PassTimes passes = run.TimePasses(kTimedPassFrames);
    std::printf("fps_%s: %.1f\n", size.c_str(), options.frames / seconds);
    std::printf("cpu_ms_%s: %.1f\n", size.c_str(), cpuSeconds * 1e3 / options.frames);
    std::printf("submit_ms_%s: %.1f\n", size.c_str(), run.submitMilliseconds() / options.frames);
    for (int p = 0; p < kRenderPassCount; ++p) {
        std::printf("ms_%s_%s: %.2f\n", RenderPassName(static_cast<RenderPass>(p)), size.c_str(),
                    passes[p]);
    }
    const RenderSystem& r = run.renderer();
    if (!options.screenshot.empty())
        r.SaveScreenshot(options.screenshot + "_" + size + ".png");
    std::printf("draw_calls_%s: %d\n", size.c_str(), r.stats().drawCalls);
    std::printf("tier_%s: %s\n", size.c_str(), RenderQualityName(r.quality()));
    std::printf("internal_%s: %dx%d\n", size.c_str(), r.sceneWidth(), r.sceneHeight());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    CLI::App cli{"render_bench: frame rate of the Ingame table"};
    cli.add_option("--frames", options.frames, "Measured frames per size")->capture_default_str();
    cli.add_option("--size", options.sizes, "Output size WIDTHxHEIGHT (repeatable)");
    cli.add_option("--quality", options.quality, "auto, low, medium or high")
        ->check(CLI::IsMember({"auto", "low", "medium", "high"}))
        ->capture_default_str();
    cli.add_flag("--gles", options.gles, "Draw through an OpenGL ES 3.0 context");
    cli.add_option("--assets", options.assets, "Assets folder")->capture_default_str();
    cli.add_option("--screenshot", options.screenshot,
                   "Write each size's last frame to this PNG (the size is added to the name)");
    CLI11_PARSE(cli, argc, argv);
    if (options.sizes.empty())
        options.sizes = {"540x960", "1080x1920"};

    Log::SetLevel(Log::Level::Warning);
    Paths::SetAssets(options.assets);
    PlayerPrefs::OpenInMemory();
    Util::SetEncryptBase();
    Random::InitState(1);
    PelorinScene::SkipAuthForThisRun(true);
    RegisterAllComponents();
    try {
        for (const std::string& size : options.sizes)
            Measure(size, options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "render_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
