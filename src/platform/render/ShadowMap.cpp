#include "platform/render/ShadowMap.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// Shadows are fitted to this slab of heights around the table surface.
constexpr float kLowest = -2.0f;
constexpr float kHighest = 16.0f;
constexpr float kMargin = 6.0f;
constexpr float kCasterReach = 60.0f;

// Where the ray from a point of the camera's image plane along its view meets height y.
Vector3 OnPlane(const FrameView& view, const Vector3& start, float y) {
    if (std::abs(view.forward.y) < 0.05f)
        return start + view.forward * view.nearPlane;
    const float t = std::clamp((y - start.y) / view.forward.y, view.nearPlane, view.farPlane);
    return start + view.forward * t;
}

}  // namespace

ShadowMap::ShadowMap(int size) : size_(size), target_({size, size, 0, false, true, 0}) {}

void ShadowMap::Fit(const FrameView& view, const Vector3& direction,
                    SceneLighting& lighting) const {
    const Vector3 dir = glm::normalize(direction);
    const Vector3 up = std::abs(dir.y) > 0.99f ? Vector3(0.0f, 0.0f, 1.0f) : kUp;
    const Matrix4 lightView = glm::lookAt(Vector3(0.0f), dir, up);
    Vector3 low(1e30f);
    Vector3 high(-1e30f);
    for (float sx : {-1.0f, 1.0f}) {
        for (float sy : {-1.0f, 1.0f}) {
            const Vector3 corner = view.eye + view.right * (sx * (view.halfWidth + kMargin)) +
                                   view.up * (sy * (view.halfHeight + kMargin));
            for (float y : {kLowest, kHighest}) {
                const Vector3 p = Vector3(lightView * Vector4(OnPlane(view, corner, y), 1.0f));
                low = glm::min(low, p);
                high = glm::max(high, p);
            }
        }
    }
    const float extent = std::max(high.x - low.x, high.y - low.y);
    const float texel = extent / static_cast<float>(size_);
    Vector2 centre = (Vector2(low) + Vector2(high)) * 0.5f;
    centre = glm::floor(centre / texel) * texel;
    const float half = extent * 0.5f;
    const Matrix4 projection = glm::ortho(centre.x - half, centre.x + half, centre.y - half,
                                          centre.y + half, -high.z - kCasterReach, -low.z + 1.0f);
    const Matrix4 toTexture =
        glm::translate(Matrix4(1.0f), Vector3(0.5f)) * glm::scale(Matrix4(1.0f), Vector3(0.5f));
    lighting.shadows = true;
    lighting.lightViewProjection = projection * lightView;
    lighting.shadowMatrix = toTexture * lighting.lightViewProjection;
    lighting.shadowTexel = 1.0f / static_cast<float>(size_);
    lighting.shadowNormalOffset = texel * 1.5f;
    lighting.shadowMap = target_.depthTexture();
}

}  // namespace platform
