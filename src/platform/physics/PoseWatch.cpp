/*
 * Turns a list of moved transforms into the bodies and colliders they affect. Collect refreshes
 * the object index when it is stale or the hierarchy version has changed, starts a new pass
 * number, then walks down from each moved transform through Visit. Records are stamped with the
 * pass number, so overlapping subtrees list a record once without flags being cleared between
 * calls.
 */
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
    // Returns before the rebuild check, so a stale index stays stale until a call that brings
    // moves.
    if (moved.empty())
        return out;
    if (stale_ || hierarchy_ != Transform::HierarchyVersion())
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
    // The keys are copied first because marking ancestors inserts into index_, and a rehash would
    // invalidate iterators over it.
    std::vector<const GameObject*> watched;
    watched.reserve(index_.size());
    for (const auto& entry : index_)
        watched.push_back(entry.first);
    for (const GameObject* object : watched) {
        for (const Transform* t = object->transform().parent(); t; t = t->parent()) {
            bool& below = index_[&t->gameObject()].watchedBelow;
            // An earlier walk has already marked everything from here up to the root.
            if (below)
                break;
            below = true;
        }
    }
    hierarchy_ = Transform::HierarchyVersion();
}

void PoseWatch::List(BodyRecord* body, unsigned long long pass, std::vector<BodyRecord*>& out) {
    if (body->watchPass != pass) {
        body->watchPass = pass;
        out.push_back(body);
    }
}

void PoseWatch::Visit(const Transform& moved, const Transform& t, Affected& out) {
    const auto found = index_.find(&t.gameObject());
    if (found == index_.end())
        return;
    const OnObject& on = found->second;
    for (BodyRecord* body : on.bodies)
        List(body, pass_, out.bodies);
    for (BodyRecord* body : on.partOf) {
        List(body, pass_, out.bodies);
        // With the body on A and a part on its child B, moving A leaves reshapePass alone, while
        // moving B sets it. This is tested even when List skipped the body, since another moved
        // transform may have listed it earlier in the pass.
        const Transform& own = body->component->transform();
        if (!own.IsChildOf(moved))
            body->reshapePass = pass_;
    }
    for (ColliderRecord* collider : on.colliders) {
        if (collider->watchPass != pass_) {
            collider->watchPass = pass_;
            out.colliders.push_back(collider);
        }
    }
    if (!on.watchedBelow)
        return;
    for (const Transform* child : t.children())
        Visit(moved, *child, out);
}

}  // namespace platform
