#pragma once

#include <string>
#include <vector>

#include "platform/core/EnumName.h"
#include "platform/render/MeshData.h"

namespace platform {

enum class MeshShape { Box = 0, Sphere = 1, Cylinder = 2, Capsule = 3, Torus = 4, Extrude = 5 };
constexpr auto EnumNames(MeshShape) {
    using enum MeshShape;
    return std::to_array<EnumName<MeshShape>>({{Box, "Box"},
                                               {Sphere, "Sphere"},
                                               {Cylinder, "Cylinder"},
                                               {Capsule, "Capsule"},
                                               {Torus, "Torus"},
                                               {Extrude, "Extrude"}});
}

// The parameters one procedural mesh is built from. Shapes are centred on the origin with
// their axis along local y, except the extruded outline: its points lie in the x-z plane and it
// rises from y = 0 to y = height.
struct MeshParams {
    MeshShape shape = MeshShape::Box;
    Vector3 size{1.0f};            // box edge lengths
    float radius = 0.5f;           // sphere, cylinder, capsule; torus ring radius
    float height = 1.0f;           // cylinder, capsule (total), extrusion
    float tubeRadius = 0.15f;      // torus tube
    int segments = 24;             // around round shapes
    std::vector<Vector2> outline;  // extrusion outline (x, z)

    // A text that is equal for equal parameter sets: the key of the mesh cache.
    std::string Key() const;
};

// Builds the procedural meshes: closed surfaces with unit normals.
class MeshGenerator {
public:
    static MeshData Build(const MeshParams& params);

    static MeshData Box(const Vector3& size);
    static MeshData Sphere(float radius, int segments);
    static MeshData Cylinder(float radius, float height, int segments);
    static MeshData Capsule(float radius, float height, int segments);
    static MeshData Torus(float radius, float tubeRadius, int segments);
    // A prism over a simple polygon (any winding, convex or not). Fewer than three usable
    // points give an empty mesh.
    static MeshData Extrude(const std::vector<Vector2>& outline, float height);
    // A unit quad centred on the origin in the x-y plane facing -z (text, screen passes);
    // uv (0,0) is its top-left corner.
    static MeshData QuadXY();
    // A unit quad in the x-z plane facing +y (sprites lying on the table); uv (0,0) is at -x, +z.
    static MeshData QuadXZ();
};

}  // namespace platform
