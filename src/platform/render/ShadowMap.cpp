/*
 * Fits an orthographic light view around the shadow casters and keeps two depth maps that share
 * it. BeginStillMap sets the matrix, texel size and signature that StillMapOutdated and Apply read
 * later, so it must run before the first Apply. Moving casters have to be drawn with the same
 * matrix, because one lookup position serves both maps.
 */
#include "platform/render/ShadowMap.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// World units added on each side of the fitted box.
constexpr float kMargin = 2.0f;
// How far towards the light a moving caster may stand above the still ones.
constexpr float kCasterReach = 60.0f;

}  // namespace

ShadowMap::ShadowMap(int size)
    : size_(size),
      still_({size, size, 0, false, true, 0}),
      moving_({size, size, 0, false, true, 0}) {
    // The moving casters' map is read with one depth comparison instead of four filtered
    // ones: it is read by every lit pixel, and the small moving parts hardly show the edge.
    glBindTexture(GL_TEXTURE_2D, moving_.depthTexture());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
}

// Before the first draw the map always counts as outdated. The dot product tolerates a turn of
// about a quarter of a degree. The direction must not be zero.
bool ShadowMap::StillMapOutdated(const Vector3& direction, uint64_t stillSignature) const {
    return stillDraws_ == 0 || stillSignature != signature_ ||
           glm::dot(glm::normalize(direction), direction_) < 0.99999f;
}

void ShadowMap::BeginStillMap(const Vector3& direction, const WorldBounds& casterBounds,
                              uint64_t stillSignature) {
    direction_ = glm::normalize(direction);
    signature_ = stillSignature;
    ++stillDraws_;
    // lookAt breaks down when up is parallel to the view direction, so a nearly vertical light
    // uses the z axis.
    const Vector3 up = std::abs(direction_.y) > 0.99f ? Vector3(0.0f, 0.0f, 1.0f) : kUp;
    const Matrix4 lightView = glm::lookAt(Vector3(0.0f), direction_, up);
    Vector3 low(1e30f);
    Vector3 high(-1e30f);
    const WorldBounds b =
        casterBounds.empty() ? WorldBounds{Vector3(-1.0f), Vector3(1.0f)} : casterBounds;
    for (int corner = 0; corner < 8; ++corner) {
        const Vector3 p((corner & 1) ? b.max.x : b.min.x, (corner & 2) ? b.max.y : b.min.y,
                        (corner & 4) ? b.max.z : b.min.z);
        const Vector3 q = Vector3(lightView * Vector4(p, 1.0f));
        low = glm::min(low, q);
        high = glm::max(high, q);
    }
    low -= Vector3(kMargin);
    high += Vector3(kMargin);
    // The light looks down -z, so depths are negated. With z from -30 to -10 after the margin,
    // near is 10 - 60 = -50 and far is 30.
    const Matrix4 projection =
        glm::ortho(low.x, high.x, low.y, high.y, -high.z - kCasterReach, -low.z);
    lightViewProjection_ = projection * lightView;
    texel_ = std::max(high.x - low.x, high.y - low.y) / static_cast<float>(size_);
    still_.Bind();
    glClear(GL_DEPTH_BUFFER_BIT);
}

void ShadowMap::Apply(SceneLighting& lighting) const {
    // Scales first, then shifts, taking clip coordinates from -1..1 to the 0..1 of texture
    // lookups.
    const Matrix4 toTexture =
        glm::translate(Matrix4(1.0f), Vector3(0.5f)) * glm::scale(Matrix4(1.0f), Vector3(0.5f));
    lighting.shadows = true;
    lighting.lightViewProjection = lightViewProjection_;
    lighting.shadowMatrix = toTexture * lightViewProjection_;
    lighting.shadowTexel = 1.0f / static_cast<float>(size_);
    // One and a half texels in world units: a box 102.4 wide on a 1024 map has texels of 0.1 and
    // an offset of 0.15.
    lighting.shadowNormalOffset = texel_ * 1.5f;
    lighting.shadowMap = still_.depthTexture();
    lighting.movingShadowMap = moving_.depthTexture();
}

}  // namespace platform
