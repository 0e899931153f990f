#pragma once

#include "platform/physics/BulletMath.h"
#include "platform/physics/ObjectTag.h"

namespace platform {

// Decides which pairs of collision objects the world examines at all: the layers must collide;
// a trigger pair needs a body on at least one side; a solid pair needs a dynamic body on at
// least one side; a body never meets its own colliders.
class CollisionFilter : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
    static bool LayersMatch(const btBroadphaseProxy& a, const btBroadphaseProxy& b);
    static bool Allows(const ObjectTag& a, const ObjectTag& b);
    static const ObjectTag* TagOf(const btCollisionObject* object);
};

}  // namespace platform
