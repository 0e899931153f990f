#pragma once

#include <memory>
#include <string>

#include "platform/core/EngineSystem.h"
#include "platform/core/ImageData.h"

namespace platform {

class Window;

// Quality settings; kAuto picks by the GL renderer: full quality on a GPU, a lighter
// setting on a software rasteriser (Mesa llvmpipe) so it keeps its frame rate.
struct RenderOptions {
    static constexpr int kAuto = -1;
    int msaaSamples =
        kAuto;  // anti-aliasing samples of the 3D scene (0 or 1: off); GPU 4, software 0
    int shadowMapSize = kAuto;  // texels along each side (0: no shadows); GPU 2048, software 1024
};

// What the last frame cost.
struct RenderStats {
    int drawCalls = 0;
    int meshInstances = 0;
    int particles = 0;
    double submitMilliseconds = 0.0;  // CPU time of the calling thread in Render(), driver included
    double prepareMilliseconds = 0.0;  // of which collecting, sorting and packing the instances
    double renderMilliseconds = 0.0;   // wall time of Render(), waits for the rasteriser included
};

// Draws the frame after LateUpdate: shadows, the lit 3D scene of the main camera (meshes,
// sprites, particles, world texts), the glow of emissive parts, the camera's blur effect, then
// the screen draw list (which it clears). Needs the window's GL context current.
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

private:
    struct Passes;
    void EnsureTargets(int width, int height);
    void DrawScene(const class Camera& camera, int width, int height);
    void Present(int width, int height);

    Window& window_;
    RenderOptions options_;
    std::unique_ptr<Passes> passes_;
    RenderStats stats_;
    long long frames_ = 0;
};

}  // namespace platform
