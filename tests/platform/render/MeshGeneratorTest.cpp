/*
 * Builds meshes from MeshParams and checks their geometry rather than stored vertex lists. Small
 * factories fill in the parameters, a parameterised suite sends each shape through
 * MeshGenerator::Build, and two helpers then walk the index list in threes to check closure,
 * winding and normals. The bounding box is compared with a half-size worked out by hand. Separate
 * tests cover outlines that enclose no volume and the keys that tell one set of parameters from
 * another.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

#include "platform/render/MeshGenerator.h"

using platform::MeshData;
using platform::MeshGenerator;
using platform::MeshParams;
using platform::MeshShape;
using platform::Vector2;
using platform::Vector3;

namespace {

using Point = std::tuple<long, long, long>;

// Snaps to a grid of 0.0001 units, so vertices that share a place but differ in normal, or by
// float noise, compare equal: 0.50001 becomes 5000, as 0.5 does. The tuple also supplies the
// ordering the map needs.
Point Quantise(const Vector3& p) {
    return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
}

// Every directed edge (by position) must be matched by exactly one opposite edge: the surface
// is closed and all triangles wind the same way.
void ExpectClosedAndConsistent(const MeshData& mesh) {
    std::map<std::pair<Point, Point>, int> edges;
    for (size_t i = 0; i < mesh.indices.size(); i += 3) {
        for (int k = 0; k < 3; ++k) {
            const Point a = Quantise(mesh.vertices[mesh.indices[i + k]].position);
            const Point b = Quantise(mesh.vertices[mesh.indices[i + (k + 1) % 3]].position);
            // A zero-length edge would be its own opposite with a count of 1 and so pass the check
            // below; it has to be caught here.
            ASSERT_NE(a, b) << "degenerate triangle " << i / 3;
            ++edges[{a, b}];
        }
    }
    for (const auto& [edge, count] : edges) {
        EXPECT_EQ(count, 1) << "edge used twice in the same direction";
        const auto opposite = edges.find({edge.second, edge.first});
        EXPECT_TRUE(opposite != edges.end() && opposite->second == 1) << "open edge";
    }
}

// Normals are unit length and on the outer side of their triangles.
void ExpectOutwardUnitNormals(const MeshData& mesh) {
    for (const auto& v : mesh.vertices)
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
    for (size_t i = 0; i < mesh.indices.size(); i += 3) {
        const auto& a = mesh.vertices[mesh.indices[i]];
        const auto& b = mesh.vertices[mesh.indices[i + 1]];
        const auto& c = mesh.vertices[mesh.indices[i + 2]];
        // The cross product follows the winding, so clockwise and counter-clockwise triangles give
        // opposite signs. Its length does not matter, but a triangle without area gives zero and
        // fails the strict comparison.
        const Vector3 face = glm::cross(b.position - a.position, c.position - a.position);
        EXPECT_GT(glm::dot(face, a.normal + b.normal + c.normal), 0.0f) << "triangle " << i / 3;
    }
}

// The name becomes the suffix of the test's name, so it must be unique and hold only characters
// GoogleTest accepts there.
struct ShapeCase {
    const char* name;
    MeshParams params;
    Vector3 extent;  // expected half-size of the bounding box
};

MeshParams Shape(MeshShape shape) {
    MeshParams p;
    p.shape = shape;
    return p;
}

MeshParams Box() {
    MeshParams p = Shape(MeshShape::Box);
    p.size = {2.0f, 1.0f, 4.0f};
    return p;
}

MeshParams Torus() {
    MeshParams p = Shape(MeshShape::Torus);
    p.radius = 2.0f;
    p.tubeRadius = 0.5f;
    return p;
}

MeshParams Capsule(float height) {
    MeshParams p = Shape(MeshShape::Capsule);
    p.height = height;
    return p;
}

// An L-shaped (concave) guide, listed clockwise with a repeated closing point.
MeshParams Guide() {
    MeshParams p = Shape(MeshShape::Extrude);
    // Outline x stays x, outline y becomes z and the height runs along y, so this 3 by 4 outline
    // with height 2 has the half-size {1.5, 1, 2}.
    p.outline = {{0, 0}, {0, 4}, {1, 4}, {1, 1}, {3, 1}, {3, 0}, {0, 0}};
    p.height = 2.0f;
    return p;
}

class MeshShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(MeshShapes, AreClosedWithOutwardUnitNormalsAndTheRequestedSize) {
    const MeshData mesh = MeshGenerator::Build(GetParam().params);
    // Without triangles both helpers would pass without checking anything; a multiple of three
    // keeps their reads of i + 1 and i + 2 inside the list.
    ASSERT_FALSE(mesh.indices.empty());
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    ExpectClosedAndConsistent(mesh);
    ExpectOutwardUnitNormals(mesh);
    // The bounds start inside out, so the first vertex replaces both.
    Vector3 low(1e9f), high(-1e9f);
    for (const auto& v : mesh.vertices) {
        low = glm::min(low, v.position);
        high = glm::max(high, v.position);
    }
    const Vector3 half = (high - low) * 0.5f;
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(half[i], GetParam().extent[i], 1e-3f) << "axis " << i;
}

INSTANTIATE_TEST_SUITE_P(
    All, MeshShapes,
    ::testing::Values(ShapeCase{"Box", Box(), {1.0f, 0.5f, 2.0f}},
                      ShapeCase{"Sphere", Shape(MeshShape::Sphere), {0.5f, 0.5f, 0.5f}},
                      ShapeCase{"Cylinder", Shape(MeshShape::Cylinder), {0.5f, 0.5f, 0.5f}},
                      ShapeCase{"Capsule", Capsule(3.0f), {0.5f, 1.5f, 0.5f}},
                      ShapeCase{
                          "CapsuleShorterThanItsWidthIsASphere", Capsule(0.5f), {0.5f, 0.5f, 0.5f}},
                      ShapeCase{"Torus", Torus(), {2.5f, 0.5f, 2.5f}},
                      ShapeCase{"ConcaveClockwiseExtrusion", Guide(), {1.5f, 1.0f, 2.0f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MeshGenerator, UnusableOutlinesGiveEmptyMeshes) {
    // In turn: no points, two points, two distinct points once repeats are dropped, and three
    // points on one line, which enclose no area.
    const std::vector<std::vector<Vector2>> outlines = {
        {}, {{0, 0}, {1, 0}}, {{0, 0}, {1, 0}, {1, 0}, {0, 0}}, {{0, 0}, {1, 0}, {2, 0}}};
    for (const auto& outline : outlines) {
        EXPECT_TRUE(MeshGenerator::Extrude(outline, 1.0f).indices.empty());
    }
    EXPECT_TRUE(MeshGenerator::Extrude({{0, 0}, {1, 0}, {0, 1}}, 0.0f).indices.empty());
}

TEST(MeshGenerator, KeysDifferOnlyWhenTheShapeDiffers) {
    MeshParams a = Shape(MeshShape::Sphere);
    MeshParams b = a;
    b.size = {5.0f, 5.0f, 5.0f};  // not a sphere parameter
    EXPECT_EQ(a.Key(), b.Key());
    b.radius = 0.75f;
    EXPECT_NE(a.Key(), b.Key());
    MeshParams c = Guide();
    MeshParams d = Guide();
    // Moves one corner from x = 1 to 1.5 and keeps the number of points, so the key has to depend
    // on the coordinates themselves.
    d.outline[2].x = 1.5f;
    EXPECT_NE(c.Key(), d.Key());
}

}  // namespace
