#pragma once

#include <vector>

#include "platform/render/FrameView.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/ShaderProgram.h"

namespace platform {

class TextureCache;

// Draws every particle system's live particles as camera-facing squares: one instanced draw
// per system from one buffer filled once per frame. Additive systems also feed the glow.
class ParticlePass {
public:
    ParticlePass();
    ~ParticlePass();

    void Draw(const FrameView& view, TextureCache& textures);
    int drawCalls() const { return drawCalls_; }
    int particlesDrawn() const { return static_cast<int>(billboards_.size()); }

private:
    struct Range {
        const ParticleSystem* system;
        size_t first;
        size_t count;
    };

    ShaderProgram program_;
    GLuint vao_ = 0;
    GLuint corners_ = 0;
    GLuint instances_ = 0;
    size_t capacity_ = 0;
    std::vector<ParticleBillboard> billboards_;
    std::vector<Range> ranges_;
    int drawCalls_ = 0;
    GLint viewProjAt_, rightAt_, upAt_, textureAt_, glowAt_;
};

}  // namespace platform
