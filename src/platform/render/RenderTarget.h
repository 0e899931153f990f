#pragma once

#include <epoxy/gl.h>

#include <vector>

namespace platform {

// An offscreen framebuffer: RGBA8 colour attachments (textures, or multisampled renderbuffers
// that are resolved into another target) and an optional depth buffer, which can be a
// comparison-sampled texture for shadow maps.
class RenderTarget {
public:
    struct Spec {
        int width = 1;
        int height = 1;
        int colorAttachments = 1;
        bool depth = false;
        bool depthTexture = false;  // sampleable depth (shadow map)
        int samples = 0;            // > 1: multisampled renderbuffers
    };

    explicit RenderTarget(const Spec& spec);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    void Bind() const;
    // Copies every colour attachment into the same attachment of `destination` (same size).
    void ResolveInto(const RenderTarget& destination) const;

    GLuint framebuffer() const { return framebuffer_; }
    GLuint color(int index) const { return colors_[static_cast<size_t>(index)]; }
    GLuint depthTexture() const { return depth_; }
    int width() const { return spec_.width; }
    int height() const { return spec_.height; }
    const Spec& spec() const { return spec_; }

private:
    Spec spec_;
    GLuint framebuffer_ = 0;
    std::vector<GLuint> colors_;
    GLuint depth_ = 0;
};

}  // namespace platform
