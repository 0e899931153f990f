/*
 * Converts vectors, quaternions and poses between glm and Bullet component by component, with no
 * change of axes or units.
 */
#pragma once

#include <btBulletDynamicsCommon.h>

#include "platform/core/Math.h"

namespace platform {

// Conversions between the engine's glm types and Bullet's.
inline btVector3 ToBullet(const Vector3& v) {
    return {v.x, v.y, v.z};
}
inline Vector3 FromBullet(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBullet(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
// Quaternion is built with w first, btQuaternion with w last; mixing them up compiles but gives
// another rotation.
inline Quaternion FromBullet(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}
inline btTransform ToBullet(const Quaternion& rotation, const Vector3& position) {
    return btTransform(ToBullet(rotation), ToBullet(position));
}

}  // namespace platform
