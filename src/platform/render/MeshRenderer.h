#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/MeshGenerator.h"

namespace platform {

// Draws one procedural mesh with a simple material. The mesh is built once per distinct
// parameter set and shared by every renderer that uses the same one.
class MeshRenderer : public Component {
public:
    MeshShape shape = MeshShape::Box;
    Vector3 size{1.0f};
    float radius = 0.5f;
    float height = 1.0f;
    float tubeRadius = 0.15f;
    int segments = 24;
    std::vector<Vector2> outline;

    Color color{1.0f};
    Color emission{0.0f, 0.0f, 0.0f, 1.0f};  // added light; values above 1 glow
    std::string texture;                     // PNG path under the assets folder, or ""
    bool alphaBlend = false;
    float smoothness = 0.5f;  // 0 matte .. 1 glossy highlight

    void VisitFields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    ~MeshRenderer() override;

    // The current mesh parameters with `drawSegments` segments around round shapes (the
    // renderer uses fewer than `segments` for objects that are small on screen).
    MeshParams Params(int drawSegments) const;
    // The mesh cache key of Params(drawSegments), rebuilt only when the parameters change.
    const std::string& MeshKey(int drawSegments) const;

private:
    mutable MeshParams keyParams_;
    mutable std::string key_;
};

}  // namespace platform
