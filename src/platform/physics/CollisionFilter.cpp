/*
 * Tells Bullet's broadphase whether two proxies may form a pair. The layer masks must agree in
 * both directions, then the two objects' tags are compared; without a tag on either side the
 * layers alone decide.
 */
#include "platform/physics/CollisionFilter.h"

namespace platform {

bool CollisionFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    if (!LayersMatch(*a, *b))
        return false;
    const ObjectTag* ta = TagOf(static_cast<const btCollisionObject*>(a->m_clientObject));
    const ObjectTag* tb = TagOf(static_cast<const btCollisionObject*>(b->m_clientObject));
    return !ta || !tb || Allows(*ta, *tb);
}

bool CollisionFilter::LayersMatch(const btBroadphaseProxy& a, const btBroadphaseProxy& b) {
    return (a.m_collisionFilterGroup & b.m_collisionFilterMask) != 0 &&
           (b.m_collisionFilterGroup & a.m_collisionFilterMask) != 0;
}

// The order matters: triggers are settled by owners before dynamic is looked at. A kinematic body
// therefore meets a static trigger but not a static solid.
bool CollisionFilter::Allows(const ObjectTag& a, const ObjectTag& b) {
    if (a.owner && a.owner == b.owner)
        return false;
    if (a.trigger || b.trigger)
        return a.owner || b.owner;
    return a.dynamic || b.dynamic;
}

const ObjectTag* CollisionFilter::TagOf(const btCollisionObject* object) {
    return object ? static_cast<const ObjectTag*>(object->getUserPointer()) : nullptr;
}

}  // namespace platform
