/*
 * Draws a list of 2D quads over the screen in list order. Draw turns each quad into six vertices,
 * joins neighbours with the same texture into runs, uploads all vertices at once and issues one
 * draw call per run.
 */
#include "platform/render/OverlayPass.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/render/TextureCache.h"

#include "platform/render/ShaderSources.h"

namespace platform {
namespace {

// With a buffer bound, GL reads the pointer argument as a byte offset into it.
const void* Offset(size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

}  // namespace

OverlayPass::OverlayPass()
    : program_("overlay", ShaderSources::kOverlayVertex, ShaderSources::kOverlayFragment) {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &buffer_);
    glBindVertexArray(vao_);
    // Must be bound before the attribute calls, since each of them records the current buffer in
    // the vertex array.
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    const GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(Vertex, color)));
    glBindVertexArray(0);
}

OverlayPass::~OverlayPass() {
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &buffer_);
}

void OverlayPass::Draw(const DrawList2D& list, int width, int height, TextureCache& textures) {
    drawCalls_ = 0;
    if (list.quads.empty())
        return;
    vertices_.clear();
    std::vector<std::pair<GLuint, size_t>> runs;  // texture, first vertex
    for (const Quad2D& q : list.quads) {
        const GLuint texture = textures.ForImage(q.image);
        // Only neighbours are joined. Merging quads further apart would change which one is
        // painted on top.
        if (runs.empty() || runs.back().first != texture)
            runs.emplace_back(texture, vertices_.size());
        const Vector2 centre = (q.min + q.max) * 0.5f;
        const float angle = glm::radians(q.rotationDegrees);
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        // y points down on screen, so this standard rotation turns clockwise.
        auto turn = [&](Vector2 p) {
            const Vector2 d = p - centre;
            // At 90 degrees a point at (1, 0) from the centre moves to (0, 1), which is below it
            // on screen.
            return centre + Vector2(d.x * c - d.y * s, d.x * s + d.y * c);
        };
        // Only positions turn. Each corner keeps its uv, so the picture rotates with the quad.
        const Vertex tl{turn(q.min), q.uvMin, q.color};
        const Vertex tr{turn({q.max.x, q.min.y}), {q.uvMax.x, q.uvMin.y}, q.color};
        const Vertex br{turn(q.max), q.uvMax, q.color};
        const Vertex bl{turn({q.min.x, q.max.y}), {q.uvMin.x, q.uvMax.y}, q.color};
        // Two triangles that share the diagonal from tl to br.
        vertices_.insert(vertices_.end(), {tl, tr, br, tl, br, bl});
    }
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    // Capacity counts vertices: 100 quads need 600 and reserve 1200.
    if (vertices_.size() > capacity_) {
        capacity_ = std::max<size_t>(vertices_.size() * 2, 1024);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * sizeof(Vertex)), nullptr,
                     GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                    vertices_.data());
    program_.Use();
    glUniform2f(program_.Uniform("uScreen"), static_cast<float>(width), static_cast<float>(height));
    glUniform1i(program_.Uniform("uTexture"), 0);
    // These state changes stay in force after the call.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha uses a factor of ONE so that coverage adds up: 0.5 drawn over 0 stores 0.5, not 0.25.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (size_t i = 0; i < runs.size(); ++i) {
        // A run ends where the next begins, and the last one at the end of the vertices.
        const size_t end = i + 1 < runs.size() ? runs[i + 1].second : vertices_.size();
        glBindTexture(GL_TEXTURE_2D, runs[i].first);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(runs[i].second),
                     static_cast<GLsizei>(end - runs[i].second));
        ++drawCalls_;
    }
    glBindVertexArray(0);
}

}  // namespace platform
