#include "platform/physics/PoseWatch.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace platform {

PoseWatch::Affected PoseWatch::Collect(
    const std::vector<Transform*>& moved, const std::vector<std::unique_ptr<BodyRecord>>& bodies,
    const std::vector<std::unique_ptr<ColliderRecord>>& colliders) {
    Affected out;
    if (moved.empty())
        return out;
    if (stale_)
        Rebuild(bodies, colliders);
    ++pass_;
    for (const Transform* t : moved)
        Visit(*t, *t, out);
    return out;
}

void PoseWatch::Rebuild(const std::vector<std::unique_ptr<BodyRecord>>& bodies,
                        const std::vector<std::unique_ptr<ColliderRecord>>& colliders) {
    stale_ = false;
    index_.clear();
    for (const auto& body : bodies) {
        index_[&body->component->gameObject()].bodies.push_back(body.get());
        for (const Collider* part : body->parts)
            index_[&part->gameObject()].partOf.push_back(body.get());
    }
    for (const auto& collider : colliders) {
        if (collider->bulletObject)
            index_[collider->object].colliders.push_back(collider.get());
    }
}

void PoseWatch::List(BodyRecord* body, unsigned long long pass, std::vector<BodyRecord*>& out) {
    if (body->watchPass != pass) {
        body->watchPass = pass;
        out.push_back(body);
    }
}

void PoseWatch::Visit(const Transform& moved, const Transform& t, Affected& out) {
    if (const auto found = index_.find(&t.gameObject()); found != index_.end()) {
        for (BodyRecord* body : found->second.bodies)
            List(body, pass_, out.bodies);
        for (BodyRecord* body : found->second.partOf) {
            List(body, pass_, out.bodies);
            const Transform& own = body->component->transform();
            if (!own.IsChildOf(moved))
                body->reshapePass = pass_;
        }
        for (ColliderRecord* collider : found->second.colliders) {
            if (collider->watchPass != pass_) {
                collider->watchPass = pass_;
                out.colliders.push_back(collider);
            }
        }
    }
    for (const Transform* child : t.children())
        Visit(moved, *child, out);
}

}  // namespace platform
