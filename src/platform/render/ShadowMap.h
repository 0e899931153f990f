#pragma once

#include <cstdint>

#include "platform/render/FrameView.h"
#include "platform/render/RenderTarget.h"

namespace platform {

// The depth maps of the first shadow-casting directional light, fitted to the box around the
// casters when the still ones are drawn. Those are drawn into one map only when they change (a
// caster starts or stops moving, appears or goes, the light turns); the few moving ones are drawn
// into a second map every frame. The shader takes the darker of the two.
class ShadowMap {
public:
    explicit ShadowMap(int size);

    // True when the still casters (named by `stillSignature`) or the light changed since the
    // still map was last drawn.
    bool StillMapOutdated(const Vector3& direction, uint64_t stillSignature) const;
    // Fits both maps to `casterBounds` for a light along `direction` and binds the still map;
    // the caller draws the still casters into it.
    void BeginStillMap(const Vector3& direction, const WorldBounds& casterBounds,
                       uint64_t stillSignature);
    void BindMovingMap() const { moving_.Bind(); }
    // Fills the shadow fields of `lighting`.
    void Apply(SceneLighting& lighting) const;
    const Matrix4& lightViewProjection() const { return lightViewProjection_; }
    int size() const { return size_; }
    long long stillDraws() const { return stillDraws_; }

private:
    int size_;
    RenderTarget still_;
    RenderTarget moving_;
    Matrix4 lightViewProjection_{1.0f};
    float texel_ = 0.0f;  // world units per map texel
    Vector3 direction_{0.0f};
    uint64_t signature_ = 0;
    long long stillDraws_ = 0;
};

}  // namespace platform
