/*
 * Decides how heavy the 3D pass may be. ChooseQuality picks a tier from the kind of renderer and
 * the core count, ProfileFor turns the tier into concrete limits, and SceneSizeFor applies the
 * pixel limit to an output size. The functions keep no state between calls.
 */
#include "platform/render/RenderQuality.h"

#include <sched.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace platform {
namespace {

// Indexed by the enum's value, so the order must stay that of RenderQuality; parsing casts the
// index back.
constexpr std::array<const char*, 3> kNames = {"low", "medium", "high"};
// A software rasteriser fills about a phone's half-resolution portrait screen (540x960) at
// the medium tier, and 56 % fewer pixels, without shadows, at the low one: 60 fps on four
// cores, 30 on one.
constexpr int kMediumPixels = 540 * 960;
constexpr int kLowPixels = 360 * 640;
constexpr int kCoresForMedium = 8;

}  // namespace

std::optional<RenderQuality> ParseRenderQuality(const std::string& text) {
    if (text == "auto")
        return std::nullopt;
    for (size_t i = 0; i < kNames.size(); ++i) {
        if (text == kNames[i])
            return static_cast<RenderQuality>(i);
    }
    throw std::invalid_argument("unknown quality '" + text + "' (low, medium, high or auto)");
}

const char* RenderQualityName(RenderQuality quality) {
    return kNames[static_cast<size_t>(quality)];
}

RenderQuality ChooseQuality(bool softwareRenderer, int cores) {
    if (!softwareRenderer)
        return RenderQuality::High;
    return cores >= kCoresForMedium ? RenderQuality::Medium : RenderQuality::Low;
}

QualityProfile ProfileFor(RenderQuality quality, bool softwareRenderer) {
    // Starts from the defaults in QualityProfile, and each case sets only what differs: Medium
    // keeps the 1024 shadow map, Low keeps multisampling off.
    QualityProfile p;
    switch (quality) {
        case RenderQuality::High:
            p.maxScenePixels = 0;
            p.shadowMapSize = softwareRenderer ? 1024 : 2048;
            p.msaaSamples = softwareRenderer ? 0 : 4;
            break;
        case RenderQuality::Medium:
            p.maxScenePixels = softwareRenderer ? kMediumPixels : 0;
            p.pointLightsPerPixel = false;
            p.shadowTaps = 1;
            p.msaaSamples = softwareRenderer ? 0 : 2;
            break;
        case RenderQuality::Low:
            p.maxScenePixels = softwareRenderer ? kLowPixels : kMediumPixels;
            // On a software rasteriser shadows cost a third of the pass.
            p.shadowMapSize = softwareRenderer ? 0 : 1024;
            p.pointLightsPerPixel = false;
            p.lightingPerVertex = true;
            p.blendMipmaps = false;
            p.shadowTaps = 1;
            break;
    }
    return p;
}

RenderQuality Lighter(RenderQuality quality) {
    return quality == RenderQuality::High ? RenderQuality::Medium : RenderQuality::Low;
}

SceneSize SceneSizeFor(int width, int height, int maxPixels) {
    // Multiplied as doubles, since the product of two large ints could overflow.
    const double pixels = static_cast<double>(width) * static_cast<double>(height);
    if (maxPixels <= 0 || pixels <= maxPixels)
        return {width, height};
    // The square root spreads the cut over both sides: 1920x1080 with a limit of 518400 gives
    // sqrt(0.25) = 0.5, so 960x540. Rounding down keeps within the limit, and max keeps a very
    // thin output at least one pixel wide.
    const double scale = std::sqrt(maxPixels / pixels);
    return {std::max(1, static_cast<int>(width * scale)),
            std::max(1, static_cast<int>(height * scale))};
}

int UsableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // The call fails when the kernel's mask is larger than cpu_set_t; one core is then assumed,
    // which leads a software renderer to Low.
    if (sched_getaffinity(0, sizeof(set), &set) != 0)
        return 1;
    return std::max(1, CPU_COUNT(&set));
}

}  // namespace platform
