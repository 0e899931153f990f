/*
 * Builds triangle meshes for parametric shapes on the CPU. Build clamps the segment count and
 * hands the parameters to one builder per shape, which appends vertices through AddVertex and
 * joins them by index into grids, discs, quads or clipped triangles. Every triangle passes through
 * AddTriangle, which settles its winding from the vertex normals, so vertices must be in place,
 * with outward normals, before they are joined. Shapes are centred on the origin, except
 * extrusions, which stand on y = 0.
 */
#include "platform/render/MeshGenerator.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The normal may have any length but zero, since normalizing a zero vector gives NaN; Extrude
// passes edge normals as long as the edge.
uint32_t AddVertex(MeshData& mesh, const Vector3& position, const Vector3& normal,
                   const Vector2& uv) {
    mesh.vertices.push_back({position, glm::normalize(normal), uv});
    return static_cast<uint32_t>(mesh.vertices.size() - 1);
}

// Adds a triangle wound counter-clockwise around the vertices' (outward) normals, whatever
// order the caller lists its corners in.
void AddTriangle(MeshData& mesh, uint32_t a, uint32_t b, uint32_t c) {
    const MeshVertex& va = mesh.vertices[a];
    const MeshVertex& vb = mesh.vertices[b];
    const MeshVertex& vc = mesh.vertices[c];
    // The cross product points to the side from which a, b, c run counter-clockwise. If it opposes
    // the summed normals, swapping two corners flips it.
    const Vector3 face = glm::cross(vb.position - va.position, vc.position - va.position);
    const Vector3 outward = va.normal + vb.normal + vc.normal;
    if (glm::dot(face, outward) < 0.0f)
        std::swap(b, c);
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

// The corners must be listed around the perimeter, in either direction, because the quad is split
// along the diagonal from a to c.
void AddQuad(MeshData& mesh, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    AddTriangle(mesh, a, b, c);
    AddTriangle(mesh, a, c, d);
}

// A grid of rows x columns vertices joined into quads; rows whose vertices all coincide (poles)
// get triangles only on their non-degenerate side.
void JoinGrid(MeshData& mesh, uint32_t first, int rows, int columns, bool firstRowIsPole,
              bool lastRowIsPole) {
    for (int r = 0; r + 1 < rows; ++r) {
        for (int c = 0; c + 1 < columns; ++c) {
            // a and b are neighbours in row r; d and e are their counterparts in the next row.
            // With 5 columns and first = 0, row 1 and column 2 give a = 7, b = 8, d = 12, e = 13.
            const uint32_t a = first + static_cast<uint32_t>(r * columns + c);
            const uint32_t b = a + 1;
            const uint32_t d = a + static_cast<uint32_t>(columns);
            const uint32_t e = d + 1;
            if (r == 0 && firstRowIsPole) {
                // On the first pole a and b coincide, so a triangle using both would have no area.
                AddTriangle(mesh, a, d, e);
            } else if (r + 2 == rows && lastRowIsPole) {
                // On the last pole d and e coincide, so only one of them is used.
                AddTriangle(mesh, a, d, b);
            } else {
                AddQuad(mesh, a, b, e, d);
            }
        }
    }
}

// Rows of a surface of revolution around y: each row is a ring at (radius, y) with the ring's
// normal direction given by (normalRadial, normalY).
struct Ring {
    float radius;
    float y;
    // Only the direction of this pair matters, as AddVertex normalizes it.
    float normalRadial;
    float normalY;
    float v;
};

// With poles set, the first and last rings must both have zero radius, because JoinGrid then
// leaves out half of each quad there.
void Revolve(MeshData& mesh, const std::vector<Ring>& rings, int segments, bool poles) {
    const uint32_t first = static_cast<uint32_t>(mesh.vertices.size());
    for (const Ring& ring : rings) {
        // Each ring has one vertex more than it has segments: the last repeats the first one's
        // place but with u = 1 instead of 0, so the texture does not run backwards across the
        // seam.
        for (int s = 0; s <= segments; ++s) {
            const float u = static_cast<float>(s) / static_cast<float>(segments);
            const float phi = u * 2.0f * kPi;
            const float cx = std::cos(phi);
            const float sz = std::sin(phi);
            AddVertex(mesh, {ring.radius * cx, ring.y, ring.radius * sz},
                      {ring.normalRadial * cx, ring.normalY, ring.normalRadial * sz}, {u, ring.v});
        }
    }
    JoinGrid(mesh, first, static_cast<int>(rings.size()), segments + 1, poles, poles);
}

// normalY, 1 or -1, decides which way the disc faces, since the triangles are wound to match it.
void AddDisc(MeshData& mesh, float radius, float y, float normalY, int segments) {
    const uint32_t centre = AddVertex(mesh, {0.0f, y, 0.0f}, {0.0f, normalY, 0.0f}, {0.5f, 0.5f});
    const uint32_t first = static_cast<uint32_t>(mesh.vertices.size());
    for (int s = 0; s < segments; ++s) {
        const float phi = static_cast<float>(s) / static_cast<float>(segments) * 2.0f * kPi;
        AddVertex(mesh, {radius * std::cos(phi), y, radius * std::sin(phi)}, {0.0f, normalY, 0.0f},
                  {0.5f + 0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi)});
    }
    // The texture coordinates follow the position, so the rim needs no doubled seam vertex and the
    // modulo closes it. With 6 segments the last triangle joins the centre, rim 5 and rim 0.
    for (int s = 0; s < segments; ++s) {
        AddTriangle(mesh, centre, first + static_cast<uint32_t>(s),
                    first + static_cast<uint32_t>((s + 1) % segments));
    }
}

// Shoelace sum, positive for a counter-clockwise polygon: (0,0), (1,0), (1,1), (0,1) gives 1, and
// the reverse order gives -1.
float SignedArea(const std::vector<Vector2>& polygon) {
    float area = 0.0f;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Vector2& a = polygon[i];
        const Vector2& b = polygon[(i + 1) % polygon.size()];
        area += a.x * b.y - b.x * a.y;
    }
    return 0.5f * area;
}

// Twice the signed area of the triangle o, a, b: positive when b lies to the left of the line from
// o to a.
float Cross2(const Vector2& o, const Vector2& a, const Vector2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Needs a, b, c counter-clockwise. Points on an edge count as inside, so a vertex that merely
// touches a candidate ear blocks it.
bool InsideTriangle(const Vector2& p, const Vector2& a, const Vector2& b, const Vector2& c) {
    return Cross2(a, b, p) >= 0.0f && Cross2(b, c, p) >= 0.0f && Cross2(c, a, p) >= 0.0f;
}

// Ear clipping over a counter-clockwise polygon; returns index triples into it.
std::vector<uint32_t> Triangulate(const std::vector<Vector2>& polygon) {
    std::vector<uint32_t> remaining(polygon.size());
    for (size_t i = 0; i < remaining.size(); ++i)
        remaining[i] = static_cast<uint32_t>(i);
    std::vector<uint32_t> triangles;
    // A backstop: each pass removes one vertex or leaves the loop, so it ends well before this
    // count.
    size_t guard = remaining.size() * remaining.size() + 8;
    while (remaining.size() > 3 && guard-- > 0) {
        bool clipped = false;
        for (size_t i = 0; i < remaining.size() && !clipped; ++i) {
            const size_t n = remaining.size();
            const uint32_t ia = remaining[(i + n - 1) % n];
            const uint32_t ib = remaining[i];
            const uint32_t ic = remaining[(i + 1) % n];
            const Vector2& a = polygon[ia];
            const Vector2& b = polygon[ib];
            const Vector2& c = polygon[ic];
            // A reflex or straight corner cannot be an ear.
            if (Cross2(a, b, c) <= 0.0f)
                continue;
            bool empty = true;
            for (uint32_t other : remaining) {
                if (other == ia || other == ib || other == ic)
                    continue;
                if (InsideTriangle(polygon[other], a, b, c)) {
                    empty = false;
                    break;
                }
            }
            if (!empty)
                continue;
            // Cutting off ib leaves ia to ic as an edge of the remaining polygon. For a square 0,
            // 1, 2, 3 the first ear is 3, 0, 1, and 1, 2, 3 remain.
            triangles.insert(triangles.end(), {ia, ib, ic});
            remaining.erase(remaining.begin() + static_cast<long>(i));
            clipped = true;
        }
        if (!clipped)
            break;  // self-intersecting outline: close the rest as a fan
    }
    // After normal clipping three indices are left and this adds the final triangle. Fewer than
    // three add nothing.
    for (size_t i = 1; i + 1 < remaining.size(); ++i) {
        triangles.insert(triangles.end(), {remaining[0], remaining[i], remaining[i + 1]});
    }
    return triangles;
}

// Drops points that nearly repeat the one before, and closing points that repeat the first,
// because a zero-length edge has no normal. The result is turned counter-clockwise, which both
// Triangulate and the wall normals in Extrude depend on.
std::vector<Vector2> CleanOutline(const std::vector<Vector2>& outline) {
    std::vector<Vector2> points;
    for (const Vector2& p : outline) {
        if (points.empty() || glm::distance(points.back(), p) > 1e-5f)
            points.push_back(p);
    }
    while (points.size() > 1 && glm::distance(points.front(), points.back()) <= 1e-5f) {
        points.pop_back();
    }
    if (points.size() >= 3 && SignedArea(points) < 0.0f)
        std::reverse(points.begin(), points.end());
    return points;
}

}  // namespace

// Holds just the parameters that Build uses for the shape. A parameter newly used by a builder
// must be added here as well, or shapes differing only in it would share a key.
std::string MeshParams::Key() const {
    switch (shape) {
        case MeshShape::Box:
            return fmt::format("box {} {} {}", size.x, size.y, size.z);
        case MeshShape::Sphere:
            return fmt::format("sphere {} {}", radius, segments);
        case MeshShape::Cylinder:
            return fmt::format("cylinder {} {} {}", radius, height, segments);
        case MeshShape::Capsule:
            return fmt::format("capsule {} {} {}", radius, height, segments);
        case MeshShape::Torus:
            return fmt::format("torus {} {} {}", radius, tubeRadius, segments);
        case MeshShape::Extrude: {
            std::string key = fmt::format("extrude {}", height);
            for (const Vector2& p : outline)
                key += fmt::format(" {},{}", p.x, p.y);
            return key;
        }
    }
    return "unknown";
}

MeshData MeshGenerator::Build(const MeshParams& p) {
    // The builders do not clamp the count themselves, and Revolve divides by it, so 0 would give
    // NaN positions.
    const int segments = std::clamp(p.segments, 6, 256);
    switch (p.shape) {
        case MeshShape::Box:
            return Box(p.size);
        case MeshShape::Sphere:
            return Sphere(p.radius, segments);
        case MeshShape::Cylinder:
            return Cylinder(p.radius, p.height, segments);
        case MeshShape::Capsule:
            return Capsule(p.radius, p.height, segments);
        case MeshShape::Torus:
            return Torus(p.radius, p.tubeRadius, segments);
        case MeshShape::Extrude:
            return Extrude(p.outline, p.height);
    }
    return {};
}

// Faces longer than this both ways (a floor, a backboard) are split into cells of about this
// size, so that light computed at the vertices (the lighter quality tiers) still shows the
// pools of point lights on them. Narrow faces stay single quads: vertices cost CPU time on a
// software rasteriser.
constexpr float kBoxCell = 6.0f;

MeshData MeshGenerator::Box(const Vector3& size) {
    MeshData mesh;
    const Vector3 h = size * 0.5f;
    for (int axis = 0; axis < 3; ++axis) {
        for (float side : {-1.0f, 1.0f}) {
            Vector3 normal(0.0f);
            normal[axis] = side;
            // The two axes spanning the face, taken cyclically: for axis 1 (y), u is 2 (z) and v
            // is 0 (x).
            const int u = (axis + 1) % 3;
            const int v = (axis + 2) % 3;
            // A box of 20 x 1 x 13 splits just its top and bottom: 13 / 6 rounds up to 3 cells
            // along z and 20 / 6 to 4 along x. The other faces have a side of 1 and stay single
            // quads.
            const bool large = size[u] > kBoxCell && size[v] > kBoxCell;
            const int cellsU = large ? static_cast<int>(std::ceil(size[u] / kBoxCell)) : 1;
            const int cellsV = large ? static_cast<int>(std::ceil(size[v] / kBoxCell)) : 1;
            // Each face gets its own vertices, so normals are not shared across edges and the box
            // shades flat.
            const uint32_t first = static_cast<uint32_t>(mesh.vertices.size());
            for (int j = 0; j <= cellsV; ++j) {
                const float cv = 2.0f * static_cast<float>(j) / static_cast<float>(cellsV) - 1.0f;
                for (int i = 0; i <= cellsU; ++i) {
                    const float cu =
                        2.0f * static_cast<float>(i) / static_cast<float>(cellsU) - 1.0f;
                    Vector3 p(0.0f);
                    p[axis] = side * h[axis];
                    p[u] = cu * h[u];
                    p[v] = cv * h[v];
                    AddVertex(mesh, p, normal, {0.5f + 0.5f * cu, 0.5f - 0.5f * cv});
                }
            }
            JoinGrid(mesh, first, cellsV + 1, cellsU + 1, false, false);
        }
    }
    return mesh;
}

MeshData MeshGenerator::Sphere(float radius, int segments) {
    MeshData mesh;
    // Pole to pole is half a turn, so half as many steps keep the cells roughly square. With 6
    // segments the rings lie at 0, 60, 120 and 180 degrees.
    const int rows = std::max(segments / 2, 3);
    std::vector<Ring> rings;
    for (int r = 0; r <= rows; ++r) {
        const float v = static_cast<float>(r) / static_cast<float>(rows);
        const float theta = v * kPi;
        // The sine of a float pi is not exactly zero, so the poles are set by hand to make their
        // rings collapse to a point.
        const float s = r == 0 || r == rows ? 0.0f : std::sin(theta);
        rings.push_back({radius * s, radius * std::cos(theta), s, std::cos(theta), v});
    }
    Revolve(mesh, rings, segments, true);
    return mesh;
}

MeshData MeshGenerator::Cylinder(float radius, float height, int segments) {
    MeshData mesh;
    const float h = height * 0.5f;
    // The side has its own two rings with radial normals, separate from the rims of the discs, so
    // the edges between side and caps stay sharp.
    Revolve(mesh, {{radius, h, 1.0f, 0.0f, 0.0f}, {radius, -h, 1.0f, 0.0f, 1.0f}}, segments, false);
    AddDisc(mesh, radius, h, 1.0f, segments);
    AddDisc(mesh, radius, -h, -1.0f, segments);
    return mesh;
}

MeshData MeshGenerator::Capsule(float radius, float height, int segments) {
    MeshData mesh;
    // The height includes both round caps: radius 1 and height 4 give half = 1, a straight part
    // from y = -1 to 1. A height below twice the radius gives a plain sphere.
    const float half = std::max(height * 0.5f - radius, 0.0f);
    const int quarter = std::max(segments / 4, 2);
    std::vector<Ring> rings;
    for (int hemisphere = 0; hemisphere < 2; ++hemisphere) {
        const float offset = hemisphere == 0 ? half : -half;
        for (int r = 0; r <= quarter; ++r) {
            // With a straight part both equator rings are kept, and the band between them forms
            // the side. Without one they would coincide and give quads of no area.
            if (hemisphere == 1 && r == 0 && half == 0.0f)
                continue;  // shared equator
            // The angle runs on from one hemisphere to the next: with quarter = 2 the top takes 0,
            // 45 and 90 degrees and the bottom 90, 135 and 180.
            const float theta =
                (static_cast<float>(hemisphere * quarter + r) / static_cast<float>(2 * quarter)) *
                kPi;
            const bool pole = (hemisphere == 0 && r == 0) || (hemisphere == 1 && r == quarter);
            const float s = pole ? 0.0f : std::sin(theta);
            const float y = radius * std::cos(theta) + offset;
            // The last value maps height to v, from 0 at the top to 1 at the bottom, so the
            // texture is not squeezed into the caps.
            rings.push_back(
                {radius * s, y, s, std::cos(theta), 0.5f - y / (2.0f * half + 2.0f * radius)});
        }
    }
    Revolve(mesh, rings, segments, true);
    return mesh;
}

MeshData MeshGenerator::Torus(float radius, float tubeRadius, int segments) {
    MeshData mesh;
    const int tube = std::max(segments / 2, 8);
    for (int s = 0; s <= segments; ++s) {
        const float u = static_cast<float>(s) / static_cast<float>(segments);
        const float phi = u * 2.0f * kPi;
        // Both loops include their end value, doubling the first vertices with u or v = 1 so that
        // the texture closes in both directions.
        for (int t = 0; t <= tube; ++t) {
            const float v = static_cast<float>(t) / static_cast<float>(tube);
            const float theta = v * 2.0f * kPi;
            // Points from the centre line of the tube to its surface, so scaling it by tubeRadius
            // also gives the vertex position.
            const Vector3 normal(std::cos(theta) * std::cos(phi), std::sin(theta),
                                 std::cos(theta) * std::sin(phi));
            const Vector3 centre(radius * std::cos(phi), 0.0f, radius * std::sin(phi));
            AddVertex(mesh, centre + tubeRadius * normal, normal, {u, v});
        }
    }
    JoinGrid(mesh, 0, segments + 1, tube + 1, false, false);
    return mesh;
}

MeshData MeshGenerator::Extrude(const std::vector<Vector2>& outline, float height) {
    MeshData mesh;
    const std::vector<Vector2> points = CleanOutline(outline);
    // Outlines with fewer than three points after cleaning, next to no area, or no height give an
    // empty mesh.
    if (points.size() < 3 || height <= 0.0f || SignedArea(points) < 1e-6f)
        return mesh;
    // The outline lies in the xz plane, and both caps share this triangulation; AddTriangle turns
    // the bottom one over to match its downward normal.
    const std::vector<uint32_t> caps = Triangulate(points);
    for (float y : {0.0f, height}) {
        const float ny = y > 0.0f ? 1.0f : -1.0f;
        const uint32_t first = static_cast<uint32_t>(mesh.vertices.size());
        for (const Vector2& p : points)
            AddVertex(mesh, {p.x, y, p.y}, {0.0f, ny, 0.0f}, p);
        for (size_t i = 0; i + 2 < caps.size(); i += 3) {
            AddTriangle(mesh, first + caps[i], first + caps[i + 1], first + caps[i + 2]);
        }
    }
    // Distance walked along the outline, used as u, so a wall texture runs on around corners in
    // outline units rather than from 0 to 1.
    float along = 0.0f;
    for (size_t i = 0; i < points.size(); ++i) {
        const Vector2& a = points[i];
        const Vector2& b = points[(i + 1) % points.size()];
        const Vector2 d = b - a;
        const Vector3 normal(d.y, 0.0f, -d.x);  // right of a counter-clockwise edge: outward
        const float next = along + glm::length(d);
        // Each wall has four vertices of its own, which keeps the corners hard. An edge from (0,
        // 0) to (2, 0) has normal (0, 0, -2) before AddVertex normalizes it.
        const uint32_t first = AddVertex(mesh, {a.x, 0.0f, a.y}, normal, {along, 1.0f});
        AddVertex(mesh, {b.x, 0.0f, b.y}, normal, {next, 1.0f});
        AddVertex(mesh, {b.x, height, b.y}, normal, {next, 0.0f});
        AddVertex(mesh, {a.x, height, a.y}, normal, {along, 0.0f});
        AddQuad(mesh, first, first + 1, first + 2, first + 3);
        along = next;
    }
    return mesh;
}

MeshData MeshGenerator::QuadXY() {
    MeshData mesh;
    // Faces -z, towards a camera that looks along +z, with v = 0 at the upper edge.
    const Vector3 normal(0.0f, 0.0f, -1.0f);
    AddVertex(mesh, {-0.5f, 0.5f, 0.0f}, normal, {0.0f, 0.0f});
    AddVertex(mesh, {0.5f, 0.5f, 0.0f}, normal, {1.0f, 0.0f});
    AddVertex(mesh, {0.5f, -0.5f, 0.0f}, normal, {1.0f, 1.0f});
    AddVertex(mesh, {-0.5f, -0.5f, 0.0f}, normal, {0.0f, 1.0f});
    AddQuad(mesh, 0, 1, 2, 3);
    return mesh;
}

MeshData MeshGenerator::QuadXZ() {
    MeshData mesh;
    // Faces up, with v = 0 along the +z edge.
    const Vector3 normal(0.0f, 1.0f, 0.0f);
    AddVertex(mesh, {-0.5f, 0.0f, 0.5f}, normal, {0.0f, 0.0f});
    AddVertex(mesh, {0.5f, 0.0f, 0.5f}, normal, {1.0f, 0.0f});
    AddVertex(mesh, {0.5f, 0.0f, -0.5f}, normal, {1.0f, 1.0f});
    AddVertex(mesh, {-0.5f, 0.0f, -0.5f}, normal, {0.0f, 1.0f});
    AddQuad(mesh, 0, 1, 2, 3);
    return mesh;
}

}  // namespace platform
