#pragma once

#include <memory>

#include "platform/render/RenderTarget.h"
#include "platform/render/ShaderProgram.h"

namespace platform {

class BlurEffect;

// The full-screen passes after the 3D scene: the glow around emissive surfaces (the glow
// buffer blurred at a quarter and an eighth of the resolution and laid over the image), and
// the camera's blur effect.
class PostProcess {
public:
    PostProcess();
    ~PostProcess();

    // Writes scene colour plus its glow into the bound target.
    void Composite(GLuint sceneColor, GLuint sceneGlow, int width, int height, float glowStrength);
    // Blurs `image` in place.
    void Blur(const RenderTarget& image, const BlurEffect& effect);

private:
    struct Chain {
        std::unique_ptr<RenderTarget> a;
        std::unique_ptr<RenderTarget> b;
    };
    static void Ensure(Chain& chain, int width, int height);
    void Downsample(GLuint source, int sourceWidth, int sourceHeight, const RenderTarget& into);
    void BlurPasses(Chain& chain, int iterations, float spread);
    void Copy(GLuint source, const RenderTarget& into, float scale);
    void DrawFullscreen();

    ShaderProgram downsample_;
    ShaderProgram blur_;
    ShaderProgram composite_;
    ShaderProgram copy_;
    GLuint vao_ = 0;
    Chain near_;
    Chain wide_;
    Chain blurChain_;
    std::unique_ptr<RenderTarget> blurHalf_;
};

}  // namespace platform
