#pragma once

#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/Object.h"
#include "platform/physics/Collision.h"

namespace platform {

class Collider;
class Component;

// Turns the touching pairs of each physics step into enter events: a pair that touches (or,
// with a trigger, overlaps) in this step and did not in the previous one enters once. A pair
// that touches stays touching until its surfaces part by more than a small gap, so a resting
// body that the solver nudges up and down does not enter again. Events are delivered after
// the whole step has been gathered.
class ContactTracker {
public:
    void BeginStep();
    // Points further apart than this never count.
    static constexpr float kKeepDistance = 0.05f;

    // A contact point as seen from `a`; relativeVelocity is b's velocity minus a's.
    void AddContact(Collider& a, Collider& b, const ContactPoint& pointForA,
                    const Vector3& relativeVelocity);
    // `separation` is the trigger's distance to the other shape, negative while overlapping.
    void AddOverlap(Collider& a, Collider& b, float separation);
    void EndStep();

    // Told of each delivered contact: the component that received it and the other collider.
    using Observer = std::function<void(const Component& receiver, const Collider& other)>;

    // OnCollisionEnter / OnTriggerEnter to the components of both sides' objects and of their
    // bodies' objects that override it, skipping anything destroyed or deactivated meanwhile.
    void Deliver();
    // A collider left the world: its pairs are over.
    void Forget(const Collider& collider);
    void SetObserver(Observer observer) { observer_ = std::move(observer); }

private:
    struct Key {
        const Collider* a;
        const Collider* b;
        bool operator==(const Key& o) const { return a == o.a && b == o.b; }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return std::hash<const void*>()(k.a) * 31u ^ std::hash<const void*>()(k.b);
        }
    };
    struct Touch {
        Ref<Collider> a;
        Ref<Collider> b;
        bool trigger = false;
        std::vector<ContactPoint> pointsForA;
        Vector3 relativeVelocity{0.0f};  // b's minus a's
    };

    static Key KeyOf(Collider& a, Collider& b, bool& swapped);
    bool Counts(const Key& key, float separation, float enterDistance) const;
    Touch& Find(const Key& key, bool trigger);
    void DeliverSide(const Touch& touch, Collider& self, Collider& other, bool forA);

    std::unordered_map<Key, size_t, KeyHash> index_;
    std::vector<Touch> current_;
    std::unordered_set<Key, KeyHash> previous_;
    std::vector<Touch> entered_;
    Observer observer_;
};

}  // namespace platform
