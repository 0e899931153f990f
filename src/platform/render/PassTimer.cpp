/*
 * Times render passes by waiting for GL to finish at each mark and charging the elapsed time to
 * the pass that just ended. Begin has to open each frame, as it sets the first reference point.
 */
#include "platform/render/PassTimer.h"

#include <epoxy/gl.h>

namespace platform {

const char* RenderPassName(RenderPass pass) {
    // Indexed by the enum value, so the order must match RenderPass; Count has no name.
    static constexpr std::array<const char*, kRenderPassCount> kNames = {
        "prepare", "shadow", "opaque", "transparent", "glow", "composite", "overlay", "present"};
    return kNames[static_cast<size_t>(pass)];
}

void PassTimer::Begin(PassTimes& times) {
    // Cleared even when timing is off, so the caller sees zeros and not old values.
    times.fill(0.0);
    if (!enabled_)
        return;
    glFinish();
    last_ = std::chrono::steady_clock::now();
}

void PassTimer::Mark(RenderPass pass, PassTimes& times) {
    if (!enabled_)
        return;
    glFinish();
    const auto now = std::chrono::steady_clock::now();
    // Adding lets a pass that is marked twice in a frame keep both spans.
    times[static_cast<size_t>(pass)] +=
        std::chrono::duration<double, std::milli>(now - last_).count();
    last_ = now;
}

}  // namespace platform
