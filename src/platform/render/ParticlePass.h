#pragma once

#include <memory>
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

    // Collects and uploads this frame's particles.
    void Gather(TextureCache& textures);
    // Their colours, into the scene image.
    void Draw(const FrameView& view);
    // The glow of the additive systems, into the glow image.
    void DrawGlow(const FrameView& view);
    int drawCalls() const { return drawCalls_; }
    int particlesDrawn() const { return static_cast<int>(billboards_.size()); }

private:
    struct Range {
        bool additive;
        GLuint texture;
        size_t first;
        size_t count;
    };
    struct Program {
        Program(const char* defines);
        ShaderProgram program;
        GLint viewProj, right, up, texture, glow;
    };
    void DrawRanges(std::unique_ptr<Program>& program, const char* defines, const FrameView& view,
                    bool glow);

    // Made when the first particle is drawn: most scenes start without any.
    std::unique_ptr<Program> color_;
    std::unique_ptr<Program> glow_;
    GLuint vao_ = 0;
    GLuint corners_ = 0;
    GLuint instances_ = 0;
    size_t capacity_ = 0;
    std::vector<ParticleBillboard> billboards_;
    std::vector<Range> ranges_;
    int drawCalls_ = 0;
};

}  // namespace platform
