/*
 * Draws particles as instanced squares. Gather has to run first in a frame: it collects billboards
 * from the registered systems into one instance buffer and records a range with texture and blend
 * kind for each system that has some. Draw and DrawGlow then walk the same ranges through
 * DrawRanges, each with its own shader variant, so the upload is shared by both. The draw call
 * count runs on across both until the next Gather.
 */
#include "platform/render/ParticlePass.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>

#include "platform/render/RenderList.h"
#include "platform/render/ShaderSources.h"
#include "platform/render/TextureCache.h"

namespace platform {
namespace {

const void* Offset(size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

// The vertex layout depends on this: attribute 1 reads position and size as one vec4, attribute 2
// reads the colour as the next, so padding or a new member would shift what the shader gets.
static_assert(sizeof(ParticleBillboard) == 8 * sizeof(float), "billboards are two vec4s");

// How much of an additive particle's colour becomes glow.
constexpr float kAdditiveGlow = 0.6f;

}  // namespace

// The uniform lookups need a built program, which holds because `program` is declared before the
// locations and members are initialised in declaration order.
ParticlePass::Program::Program(const char* defines)
    : program("particle", ShaderSources::kParticleVertex, ShaderSources::kParticleFragment,
              defines),
      viewProj(program.Uniform("uViewProj")),
      right(program.Uniform("uRight")),
      up(program.Uniform("uUp")),
      texture(program.Uniform("uTexture")),
      glow(program.Uniform("uGlow")) {}

ParticlePass::ParticlePass() {
    // Two triangles of a unit square centred on the origin, so a billboard's size is its full
    // width.
    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f,  0.5f,
                             -0.5f, -0.5f, 0.5f, 0.5f,  -0.5f, 0.5f};
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &corners_);
    glGenBuffers(1, &instances_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, corners_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    // A divisor of 1 advances the attribute once per square, not per corner. The pointers for
    // attributes 1 and 2 are left to DrawRanges, as they change with each range.
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribDivisor(2, 1);
    glBindVertexArray(0);
}

ParticlePass::~ParticlePass() {
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &corners_);
    glDeleteBuffers(1, &instances_);
}

void ParticlePass::Gather(TextureCache& textures) {
    drawCalls_ = 0;
    billboards_.clear();
    ranges_.clear();
    for (const ParticleSystem* system : RenderList<ParticleSystem>::Items()) {
        const size_t first = billboards_.size();
        system->AppendBillboards(billboards_);
        // A system without live particles gets no range, which spares a texture lookup and an
        // empty draw.
        if (billboards_.size() == first)
            continue;
        const std::string& texture = system->texture;
        ranges_.push_back({system->additive,
                           texture.empty() ? textures.softDot() : textures.ForPath(texture), first,
                           billboards_.size() - first});
    }
    if (billboards_.empty())
        return;
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    // Storage grows to twice the need, with a floor of 1024, and never shrinks: 600 billboards
    // reserve 1200, so the next reallocation comes at 1201. Smaller frames reuse the buffer.
    if (billboards_.size() > capacity_) {
        capacity_ = std::max<size_t>(billboards_.size() * 2, 1024);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(capacity_ * sizeof(ParticleBillboard)), nullptr,
                     GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0,
                    static_cast<GLsizeiptr>(billboards_.size() * sizeof(ParticleBillboard)),
                    billboards_.data());
}

void ParticlePass::Draw(const FrameView& view) {
    DrawRanges(color_, "", view, false);
}

void ParticlePass::DrawGlow(const FrameView& view) {
    DrawRanges(glow_, "#define GLOW_ONLY 1\n", view, true);
}

void ParticlePass::DrawRanges(std::unique_ptr<Program>& program, const char* defines,
                              const FrameView& view, bool glow) {
    if (ranges_.empty())
        return;
    // The variant is compiled on the first frame that has particles and kept afterwards, so
    // `defines` matters only on that first call.
    if (!program)
        program = std::make_unique<Program>(defines);
    const Program& p = *program;
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    p.program.Use();
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
    glUniform3fv(p.right, 1, glm::value_ptr(view.right));
    glUniform3fv(p.up, 1, glm::value_ptr(view.up));
    // The sampler reads unit 0, and the texture binds below go to whichever unit is active, so
    // callers must leave unit 0 active.
    glUniform1i(p.texture, 0);
    glUniform1f(p.glow, kAdditiveGlow);
    glEnable(GL_BLEND);
    // Without depth writes, overlapping transparent squares do not cut holes into each other.
    glDepthMask(GL_FALSE);
    const GLsizei stride = sizeof(ParticleBillboard);
    for (const Range& range : ranges_) {
        if (glow && !range.additive)
            continue;
        const size_t base = range.first * sizeof(ParticleBillboard);
        // Pointing the attributes at the range's first billboard lets instance 0 start there. With
        // 32-byte billboards, a range starting at 10 begins at byte 320 and its colours at byte
        // 336.
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, Offset(base));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                              Offset(base + offsetof(ParticleBillboard, color)));
        // Additive particles add their light to what is behind them; the others cover it in
        // proportion to their alpha.
        glBlendFunc(GL_SRC_ALPHA, range.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        glBindTexture(GL_TEXTURE_2D, range.texture);
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(range.count));
        ++drawCalls_;
    }
    // Depth writes and the usual blend function are put back for later passes, while blending
    // itself stays enabled.
    glDepthMask(GL_TRUE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(0);
}

}  // namespace platform
