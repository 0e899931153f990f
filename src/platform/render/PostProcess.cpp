/*
 * Runs the full-screen passes on small off-screen targets. For the glow, BeginGlow sizes the
 * targets and leaves the cleared near image bound for the emissive draws; Composite then blurs it
 * at two sizes, merges both and lays the result over the scene. It must follow BeginGlow, which
 * creates the targets it uses. Blur works apart from that on its own targets, and every pass ends
 * in the same attribute-free triangle.
 */
#include "platform/render/PostProcess.h"

#include <algorithm>

#include "platform/render/BlurEffect.h"
#include "platform/render/ShaderSources.h"

namespace platform {
namespace {

constexpr float kVignette = 0.22f;

bool Matches(const std::unique_ptr<RenderTarget>& target, int width, int height) {
    return target && target->width() == width && target->height() == height;
}

std::unique_ptr<RenderTarget> ColorTarget(int width, int height) {
    return std::make_unique<RenderTarget>(RenderTarget::Spec{width, height, 1, false, false, 0});
}

}  // namespace

PostProcess::PostProcess()
    : downsample_("downsample", ShaderSources::kFullscreenVertex,
                  ShaderSources::kDownsampleFragment),
      blur_("blur", ShaderSources::kFullscreenVertex, ShaderSources::kBlurFragment),
      bloom_("bloom", ShaderSources::kFullscreenVertex, ShaderSources::kBloomFragment),
      composite_("composite", ShaderSources::kFullscreenVertex, ShaderSources::kCompositeFragment),
      copy_("copy", ShaderSources::kFullscreenVertex, ShaderSources::kCopyFragment) {
    // Stays empty, since the triangle uses no vertex attributes, but a core profile refuses to
    // draw without a vertex array bound.
    glGenVertexArrays(1, &vao_);
}

PostProcess::~PostProcess() {
    glDeleteVertexArrays(1, &vao_);
}

void PostProcess::Ensure(Chain& chain, int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    // Both targets are made together at one size, so checking `a` covers `b`. The minimum of 1
    // above keeps tiny scenes from asking for an empty texture.
    if (Matches(chain.a, width, height))
        return;
    chain.a = ColorTarget(width, height);
    chain.b = ColorTarget(width, height);
}

void PostProcess::DrawFullscreen() {
    glBindVertexArray(vao_);
    // Three vertices make one triangle for the whole target, which avoids the diagonal seam of
    // two.
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

void PostProcess::Downsample(GLuint source, int sourceWidth, int sourceHeight,
                             const RenderTarget& into) {
    into.Bind();
    downsample_.Use();
    glUniform1i(downsample_.Uniform("uSource"), 0);
    glUniform2f(downsample_.Uniform("uSourceTexel"), 1.0f / static_cast<float>(sourceWidth),
                1.0f / static_cast<float>(sourceHeight));
    glBindTexture(GL_TEXTURE_2D, source);
    DrawFullscreen();
}

// Separable Gaussian passes, ending in chain.a.
void PostProcess::BlurPasses(Chain& chain, int iterations, float spread) {
    blur_.Use();
    glUniform1i(blur_.Uniform("uSource"), 0);
    const GLint step = blur_.Uniform("uStep");
    // Step length in texture coordinates: a spread of 1.5 on a target 480 wide gives 1.5 / 480 =
    // 0.003125, or one and a half texels.
    const float tx = spread / static_cast<float>(chain.a->width());
    const float ty = spread / static_cast<float>(chain.a->height());
    // Each round blurs sideways from a into b, then vertically from b back into a, so no pass
    // samples the texture it writes. The contents of b are free for reuse afterwards.
    for (int i = 0; i < iterations; ++i) {
        chain.b->Bind();
        glUniform2f(step, tx, 0.0f);
        glBindTexture(GL_TEXTURE_2D, chain.a->color(0));
        DrawFullscreen();
        chain.a->Bind();
        glUniform2f(step, 0.0f, ty);
        glBindTexture(GL_TEXTURE_2D, chain.b->color(0));
        DrawFullscreen();
    }
}

// Draws `source` times `scale` into the bound target.
void PostProcess::Copy(GLuint source, float scale) {
    copy_.Use();
    glUniform1i(copy_.Uniform("uSource"), 0);
    glUniform4f(copy_.Uniform("uScale"), scale, scale, scale, 1.0f);
    glBindTexture(GL_TEXTURE_2D, source);
    DrawFullscreen();
}

void PostProcess::BeginGlow(int sceneWidth, int sceneHeight) {
    // A 1920 x 1080 scene gets a near pair of 480 x 270 and a wide pair of 240 x 135. Targets are
    // only rebuilt when the size changes.
    Ensure(near_, sceneWidth / kGlowDivisor, sceneHeight / kGlowDivisor);
    Ensure(wide_, sceneWidth / (2 * kGlowDivisor), sceneHeight / (2 * kGlowDivisor));
    near_.a->Bind();
    const float clearGlow[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    glClearBufferfv(GL_COLOR, 0, clearGlow);
}

void PostProcess::Composite(GLuint sceneColor, int width, int height, float glowStrength) {
    GLint target = 0;
    // The passes below bind targets of their own, so the caller's framebuffer is remembered here
    // and bound again for the last draw.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    BlurPasses(near_, 1, 1.0f);
    // The wide image starts from the near one after its blur, so it builds on that softening and
    // reaches further at lower cost.
    Downsample(near_.a->color(0), near_.a->width(), near_.a->height(), *wide_.a);
    BlurPasses(wide_, 2, 1.5f);

    // The merge goes into near_.b, which the blur no longer needs, while near_.a is being sampled.
    near_.b->Bind();
    bloom_.Use();
    glUniform1i(bloom_.Uniform("uBloomNear"), 0);
    glUniform1i(bloom_.Uniform("uBloomWide"), 1);
    glUniform1f(bloom_.Uniform("uBloomStrength"), glowStrength);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, wide_.a->color(0));
    // Unit 0 is selected last, because the other passes bind their source without choosing a unit.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, near_.a->color(0));
    DrawFullscreen();

    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    glViewport(0, 0, width, height);
    composite_.Use();
    glUniform1i(composite_.Uniform("uScene"), 0);
    glUniform1i(composite_.Uniform("uBloom"), 1);
    glUniform1f(composite_.Uniform("uVignette"), kVignette);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, near_.b->color(0));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sceneColor);
    DrawFullscreen();
}

void PostProcess::Blur(const RenderTarget& image, const BlurEffect& effect) {
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    // Counts halvings, not a divisor: at 2, a 1920 x 1080 image goes through 960 x 540 to 480 x
    // 270. At 1, the second target has the same size as the first.
    const int levels = std::clamp(effect.downsample, 1, 4);
    const int halfWidth = std::max(image.width() / 2, 1);
    const int halfHeight = std::max(image.height() / 2, 1);
    if (!Matches(blurHalf_, halfWidth, halfHeight))
        blurHalf_ = ColorTarget(halfWidth, halfHeight);
    // Halving first means a large reduction is not sampled in a single jump, which would skip
    // source pixels.
    Downsample(image.color(0), image.width(), image.height(), *blurHalf_);
    const RenderTarget* source = blurHalf_.get();
    Ensure(blurChain_, image.width() >> levels, image.height() >> levels);
    Downsample(source->color(0), source->width(), source->height(), *blurChain_.a);
    BlurPasses(blurChain_, std::clamp(effect.iterations, 1, 16), std::max(effect.spread, 0.0f));
    // By now the picture lives in the blur targets, so `image` can be overwritten without being
    // read in the same draw. It stays bound on return.
    image.Bind();
    Copy(blurChain_.a->color(0), std::clamp(effect.dim, 0.0f, 1.0f));
}

// The caller chooses the framebuffer and the viewport; blending and depth testing are off
// afterwards.
void PostProcess::Stretch(GLuint image) {
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    Copy(image, 1.0f);
}

}  // namespace platform
