/*
 * Uploads a mesh once into static buffers and draws ranges of instances from a buffer the caller
 * supplies. The constructor records the vertex layout in a vertex array but only enables the
 * instance attributes; DrawInstanced points them at the requested range before drawing. A GL
 * context must be current for construction, drawing and destruction.
 */
#include "platform/render/GpuMesh.h"

#include <cstddef>

namespace platform {
namespace {

constexpr GLuint kFirstInstanceAttribute = 3;
// The instance is read as a plain run of Vector4s: four for the model matrix and five more, so
// locations 3 to 11. A new member must keep its size a multiple of Vector4.
constexpr int kInstanceVec4s = static_cast<int>(sizeof(MeshInstance) / sizeof(Vector4));

const void* Offset(size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

}  // namespace

GpuMesh::GpuMesh(const MeshData& data) : indexCount_(static_cast<GLsizei>(data.indices.size())) {
    // Without vertices the bounds stay a zero-size box at the origin.
    if (!data.vertices.empty()) {
        boundsMin_ = boundsMax_ = data.vertices.front().position;
        for (const MeshVertex& v : data.vertices) {
            boundsMin_ = glm::min(boundsMin_, v.position);
            boundsMax_ = glm::max(boundsMax_, v.position);
        }
    }
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vertices_);
    glGenBuffers(1, &indices_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vertices_);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    // This binding is stored in the bound vertex array, which is why DrawInstanced need not bind
    // the indices.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = sizeof(MeshVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(MeshVertex, uv)));
    for (int i = 0; i < kInstanceVec4s; ++i) {
        const GLuint location = kFirstInstanceAttribute + static_cast<GLuint>(i);
        glEnableVertexAttribArray(location);
        glVertexAttribDivisor(location, 1);
    }
    glBindVertexArray(0);
}

GpuMesh::~GpuMesh() {
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vertices_);
    glDeleteBuffers(1, &indices_);
}

void GpuMesh::DrawInstanced(GLuint instanceBuffer, size_t first, size_t count) const {
    if (indexCount_ == 0 || count == 0)
        return;
    glBindVertexArray(vao_);
    // Must precede the loop: each glVertexAttribPointer call captures the buffer bound at that
    // moment.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // The starting instance is applied as a byte offset: at 144 bytes each, first = 2 starts at
    // byte 288.
    const size_t base = first * sizeof(MeshInstance);
    for (int i = 0; i < kInstanceVec4s; ++i) {
        glVertexAttribPointer(kFirstInstanceAttribute + static_cast<GLuint>(i), 4, GL_FLOAT,
                              GL_FALSE, sizeof(MeshInstance),
                              Offset(base + static_cast<size_t>(i) * sizeof(Vector4)));
    }
    glDrawElementsInstanced(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(count));
}

}  // namespace platform
