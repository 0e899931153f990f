#pragma once

#include <memory>

#include "platform/render/RenderTarget.h"
#include "platform/render/ShaderProgram.h"

namespace platform {

class BlurEffect;

// The full-screen passes after the 3D scene: the glow around emissive surfaces (drawn by the
// emissive parts alone into an image of a quarter of the scene's width and height, blurred
// there and at an eighth, and laid over the scene as it is stretched to the output), and the
// camera's blur effect.
class PostProcess {
public:
    // The glow image's width and height are the scene's divided by this.
    static constexpr int kGlowDivisor = 4;

    PostProcess();
    ~PostProcess();

    // Binds and clears the glow image for a scene of `sceneWidth` x `sceneHeight`.
    void BeginGlow(int sceneWidth, int sceneHeight);
    // Writes scene colour plus its glow into the bound target of `width` x `height`, the size
    // of the scene image.
    void Composite(GLuint sceneColor, int width, int height, float glowStrength);
    // Blurs `image` in place.
    void Blur(const RenderTarget& image, const BlurEffect& effect);
    // Draws `image` filtered over the whole bound framebuffer (a draw, not a framebuffer blit,
    // which a software rasteriser runs through shaders of its own compiled at every start).
    void Stretch(GLuint image);

private:
    struct Chain {
        std::unique_ptr<RenderTarget> a;
        std::unique_ptr<RenderTarget> b;
    };
    static void Ensure(Chain& chain, int width, int height);
    void Downsample(GLuint source, int sourceWidth, int sourceHeight, const RenderTarget& into);
    void BlurPasses(Chain& chain, int iterations, float spread);
    void Copy(GLuint source, float scale);
    void DrawFullscreen();

    ShaderProgram downsample_;
    ShaderProgram blur_;
    ShaderProgram bloom_;
    ShaderProgram composite_;
    ShaderProgram copy_;
    GLuint vao_ = 0;
    Chain near_;
    Chain wide_;
    Chain blurChain_;
    std::unique_ptr<RenderTarget> blurHalf_;
};

}  // namespace platform
