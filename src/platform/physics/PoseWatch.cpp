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
        Visit(*t, out);
    return out;
}

void PoseWatch::Rebuild(const std::vector<std::unique_ptr<BodyRecord>>& bodies,
                        const std::vector<std::unique_ptr<ColliderRecord>>& colliders) {
    stale_ = false;
    index_.clear();
    for (const auto& body : bodies) {
        index_[&body->component->gameObject()].bodies.push_back(body.get());
        for (const Collider* part : body->parts)
            index_[&part->gameObject()].bodies.push_back(body.get());
    }
    for (const auto& collider : colliders) {
        if (collider->bulletObject)
            index_[collider->object].colliders.push_back(collider.get());
    }
}

void PoseWatch::Visit(const Transform& t, Affected& out) {
    if (const auto found = index_.find(&t.gameObject()); found != index_.end()) {
        for (BodyRecord* body : found->second.bodies) {
            if (body->watchPass != pass_) {
                body->watchPass = pass_;
                out.bodies.push_back(body);
            }
        }
        for (ColliderRecord* collider : found->second.colliders) {
            if (collider->watchPass != pass_) {
                collider->watchPass = pass_;
                out.colliders.push_back(collider);
            }
        }
    }
    for (const Transform* child : t.children())
        Visit(*child, out);
}

}  // namespace platform
