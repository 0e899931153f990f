#pragma once

#include <array>
#include <chrono>

namespace platform {

// The passes of a frame, in drawing order, as the pass timings name them.
enum class RenderPass {
    Prepare,
    Shadow,
    Opaque,
    Transparent,
    Glow,
    Composite,
    Overlay,
    Present,
    Count
};

constexpr int kRenderPassCount = static_cast<int>(RenderPass::Count);
using PassTimes = std::array<double, kRenderPassCount>;

// "shadow", "opaque", ...
const char* RenderPassName(RenderPass pass);

// Wall milliseconds of each pass. Off, it costs nothing; on, it waits for the rasteriser at the
// end of each pass (glFinish), so the passes no longer overlap with the CPU: for benchmarks.
class PassTimer {
public:
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool enabled() const { return enabled_; }
    // Starts a frame: every pass at 0.
    void Begin(PassTimes& times);
    // Ends `pass`: the time since the previous mark is added to it.
    void Mark(RenderPass pass, PassTimes& times);

private:
    bool enabled_ = false;
    std::chrono::steady_clock::time_point last_{};
};

}  // namespace platform
