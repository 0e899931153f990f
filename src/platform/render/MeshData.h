#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

struct MeshVertex {
    Vector3 position;
    Vector3 normal;
    Vector2 uv;
};

// A triangle list in the mesh's local space. Triangles wind counter-clockwise seen from outside
// (their cross product points along the outward normal).
struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
};

}  // namespace platform
