#pragma once

#include <epoxy/gl.h>

#include <array>

#include "platform/core/Math.h"

namespace platform {

// The camera and lights of the frame being drawn, shared by the render passes.
struct FrameView {
    Matrix4 view{1.0f};
    Matrix4 projection{1.0f};
    Matrix4 viewProjection{1.0f};
    Vector3 eye{0.0f};
    Vector3 right{1.0f, 0.0f, 0.0f};
    Vector3 up{0.0f, 1.0f, 0.0f};
    Vector3 forward{0.0f, 0.0f, 1.0f};
    float halfWidth = 1.0f;  // of the visible rectangle, world units
    float halfHeight = 1.0f;
    float nearPlane = 0.3f;
    float farPlane = 1000.0f;
    int width = 1;  // pixels
    int height = 1;
};

// An axis-aligned box in world space; empty until a point is added.
struct WorldBounds {
    Vector3 min{1e30f};
    Vector3 max{-1e30f};
    bool empty() const { return min.x > max.x; }
    void Add(const Vector3& p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
};

struct SceneLighting {
    static constexpr int kMaxDirectional = 2;
    static constexpr int kMaxPoint = 16;
    Vector3 skyAmbient{0.0f};  // linear
    Vector3 groundAmbient{0.0f};
    int directionalCount = 0;
    std::array<Vector3, kMaxDirectional> directionalDirection{};
    std::array<Vector3, kMaxDirectional> directionalColor{};
    int pointCount = 0;
    std::array<Vector4, kMaxPoint> pointPositionRange{};
    std::array<Vector3, kMaxPoint> pointColor{};
    float glowStrength = 1.0f;
    // Shadows of the first directional light (strength 0: none): one depth map of the casters
    // that stand still, drawn again only when they change, and one of the moving ones.
    bool shadows = false;
    Matrix4 shadowMatrix{1.0f};  // world to shadow-map [0,1] coordinates
    Matrix4 lightViewProjection{1.0f};
    float shadowTexel = 0.0f;
    float shadowNormalOffset = 0.0f;
    GLuint shadowMap = 0;
    GLuint movingShadowMap = 0;
};

}  // namespace platform
