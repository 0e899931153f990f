#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/EngineSystem.h"
#include "platform/core/ImageData.h"
#include "platform/render/PassTimer.h"
#include "platform/render/QualityGovernor.h"
#include "platform/render/RenderQuality.h"

namespace platform {

class Window;
struct SceneLighting;

// Quality settings. Without a tier one is picked from the GL renderer and the cores (see
// ChooseQuality) and, in a window, lowered one step at a time while frames are too slow for the
// target frame rate. kAuto fields follow the tier.
struct RenderOptions {
    static constexpr int kAuto = -1;
    std::optional<RenderQuality> quality;
    int msaaSamples = kAuto;    // anti-aliasing samples of the 3D scene (0 or 1: off)
    int shadowMapSize = kAuto;  // texels along each side (0: no shadows)
};

// What the last frame cost.
struct RenderStats {
    int drawCalls = 0;
    int meshInstances = 0;
    int particles = 0;
    double submitMilliseconds = 0.0;  // CPU time of the calling thread in Render(), driver included
    double prepareMilliseconds = 0.0;  // of which collecting, sorting and packing the instances
    double renderMilliseconds = 0.0;   // wall time of Render(), waits for the rasteriser included
    PassTimes passMilliseconds{};      // filled while pass timing is on
};

// Draws the frame after LateUpdate: shadows, the lit 3D scene of the main camera (meshes,
// sprites, particles, world texts) at the tier's scene size, the glow of emissive parts, the
// scene stretched to the output with its glow, the camera's blur effect, then the screen draw
// list (which it clears) at the output size. Needs the window's GL context current.
class RenderSystem : public EngineSystem {
public:
    explicit RenderSystem(Window& window, RenderOptions options = {});
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    void BeginFrame() override;
    void Render() override;
    bool DrawsFrames() const override { return true; }

    // The last frame, rows top to bottom.
    ImageData CaptureFrame() const;
    // Writes the last frame as a PNG; false (and an error in the log) when it cannot.
    bool SaveScreenshot(const std::string& path) const;
    // Waits until the GPU has finished the submitted work (benchmarks).
    void Finish() const;
    const RenderStats& stats() const { return stats_; }
    RenderQuality quality() const { return quality_; }
    // The size the 3D pass is drawn at (the output size until the first frame).
    int sceneWidth() const;
    int sceneHeight() const;
    // Draws with another tier from the next frame on.
    void SetQuality(RenderQuality quality);
    // Times every pass (see PassTimer); slows the frame down, for benchmarks.
    void SetPassTiming(bool on) { timer_.SetEnabled(on); }

private:
    struct Passes;
    void EnsureTargets(int width, int height);
    void DrawScene(const class Camera& camera);
    void DrawShadows(const class Light& caster, SceneLighting& lighting);
    void Present(int width, int height);
    void WatchFrameRate();

    Window& window_;
    RenderOptions options_;
    bool software_ = false;
    RenderQuality quality_ = RenderQuality::High;
    QualityProfile profile_;
    QualityGovernor governor_;
    std::optional<std::chrono::steady_clock::time_point> lastFrameStart_;
    std::unique_ptr<Passes> passes_;
    RenderStats stats_;
    PassTimer timer_;
    long long frames_ = 0;
};

}  // namespace platform
