#pragma once

#include <optional>
#include <string>

namespace platform {

// How much the 3D pass draws. Picked from the GL driver and the cores (a GPU gets High, a
// software rasteriser Medium with eight cores or more, Low with fewer) unless the player set it.
enum class RenderQuality { Low = 0, Medium = 1, High = 2 };

// "low", "medium", "high"; "auto" gives no tier (the automatic choice). Throws
// std::invalid_argument naming anything else.
std::optional<RenderQuality> ParseRenderQuality(const std::string& text);
const char* RenderQualityName(RenderQuality quality);

// What a tier draws.
struct QualityProfile {
    // The 3D pass is drawn with at most this many pixels (0: at the output size) and
    // stretched to the output; the interface is always drawn at the output size.
    int maxScenePixels = 0;
    bool pointLightsPerPixel = true;  // else at the vertices
    // Every light, highlight and rim at the vertices (only the shadow is looked up per pixel).
    bool lightingPerVertex = false;
    int shadowMapSize = 1024;  // texels along each side (0: no shadows)
    int shadowTaps = 4;        // samples per lookup: 4 (soft edge) or 1
    int msaaSamples = 0;
    // Textures drawn smaller blend two mipmap levels, else read the nearest one.
    bool blendMipmaps = true;
};

RenderQuality ChooseQuality(bool softwareRenderer, int cores);
QualityProfile ProfileFor(RenderQuality quality, bool softwareRenderer);
// The next lighter tier (Low stays Low).
RenderQuality Lighter(RenderQuality quality);

// The size the 3D pass is drawn at for an output of `width` x `height`: the output size when
// it has no more than `maxPixels` pixels (or maxPixels is 0), else scaled down evenly to fit.
struct SceneSize {
    int width;
    int height;
};
SceneSize SceneSizeFor(int width, int height, int maxPixels);

// The processors this process may run on (its affinity, so `taskset` counts).
int UsableCores();

}  // namespace platform
