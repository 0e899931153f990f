#pragma once

#include <epoxy/gl.h>

#include "platform/render/MeshData.h"

namespace platform {

// Per-instance data of a mesh draw, read by the vertex shader from an instance buffer.
struct MeshInstance {
    Matrix4 model;
    Vector4 normal0;  // columns of the normal matrix (xyz)
    Vector4 normal1;
    Vector4 normal2;
    Color color;
    Vector4 emission;  // rgb emission, a = smoothness
};

// A mesh in GPU buffers: vertices, indices and a vertex array whose instance attributes are
// pointed at an instance buffer range before each draw.
class GpuMesh {
public:
    explicit GpuMesh(const MeshData& data);
    ~GpuMesh();
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;

    // Draws `count` instances starting at instance `first` of the bound instance buffer.
    void DrawInstanced(GLuint instanceBuffer, size_t first, size_t count) const;
    GLsizei indexCount() const { return indexCount_; }
    // The box around the vertices, in the mesh's own space.
    const Vector3& boundsMin() const { return boundsMin_; }
    const Vector3& boundsMax() const { return boundsMax_; }

private:
    GLuint vao_ = 0;
    GLuint vertices_ = 0;
    GLuint indices_ = 0;
    GLsizei indexCount_ = 0;
    Vector3 boundsMin_{0.0f};
    Vector3 boundsMax_{0.0f};
};

}  // namespace platform
