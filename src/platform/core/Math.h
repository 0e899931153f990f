#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Color = glm::vec4;
using Matrix4 = glm::mat4;

// Euler angles in degrees applied in the order z, then x, then y (a yaw-pitch-roll of a y-up
// world).
Quaternion QuaternionFromEuler(const Vector3& degrees);
Vector3 EulerFromQuaternion(const Quaternion& q);
Quaternion AngleAxis(float degrees, const Vector3& axis);

constexpr Vector3 kUp{0.0f, 1.0f, 0.0f};
constexpr Vector3 kForward{0.0f, 0.0f, 1.0f};
constexpr Vector3 kRight{1.0f, 0.0f, 0.0f};

}  // namespace platform
