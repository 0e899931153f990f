/*
 * Converts between Euler angles in degrees and quaternions, and builds rotations about an axis.
 * Both conversions assume the same rotation order, so changing it in one means changing the other.
 */
#include "platform/core/Math.h"

#include <cmath>

namespace platform {

Quaternion QuaternionFromEuler(const Vector3& degrees) {
    const Vector3 r = glm::radians(degrees);
    const Quaternion qx = glm::angleAxis(r.x, kRight);
    const Quaternion qy = glm::angleAxis(r.y, kUp);
    const Quaternion qz = glm::angleAxis(r.z, kForward);
    // The rightmost factor acts first on a vector: the z turn, then x, then y.
    return qy * qx * qz;
}

Vector3 EulerFromQuaternion(const Quaternion& q) {
    // Inverse of qy * qx * qz: read the rotation matrix's columns.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    const float sinX = glm::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sinX);
    float y = 0.0f;
    float z = 0.0f;
    if (std::abs(sinX) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Near x = 90 or -90 degrees the y and z turns share an axis, so z stays 0 and y takes the
        // combined turn.
        y = std::atan2(-m[0][2], m[0][0]);
    }
    Vector3 degrees = glm::degrees(Vector3(x, y, z));
    for (int i = 0; i < 3; ++i) {
        if (degrees[i] < 0.0f)
            degrees[i] += 360.0f;
        // A tiny negative angle such as -1e-6 rounds to 360 in the addition above; this brings it
        // back to 0.
        if (degrees[i] >= 360.0f)
            degrees[i] -= 360.0f;
    }
    return degrees;
}

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

}  // namespace platform
