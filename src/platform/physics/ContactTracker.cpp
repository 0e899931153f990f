/*
 * Collects the touching collider pairs of a physics step and turns the new ones into enter
 * callbacks. Each step runs BeginStep, then AddContact and AddOverlap, then EndStep, which queues
 * in entered_ the pairs of current_ that previous_ lacks. Deliver empties that queue, which may
 * hold the events of several steps. previous_ compares raw addresses, so Forget must drop a
 * departing collider, or a new one at the same address could pass for it.
 */
#include "platform/physics/ContactTracker.h"

#include <algorithm>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace platform {
namespace {

// Resting contacts hover around zero; closer than this is touching.
constexpr float kTouchDistance = 0.01f;

ContactPoint Flipped(ContactPoint p) {
    p.normal = -p.normal;
    std::swap(p.thisCollider, p.otherCollider);
    return p;
}

}  // namespace

// previous_ and entered_ are left alone: EndStep still compares against the first, and the second
// may hold undelivered events.
void ContactTracker::BeginStep() {
    index_.clear();
    current_.clear();
}

ContactTracker::Key ContactTracker::KeyOf(Collider& a, Collider& b, bool& swapped) {
    // The older collider comes first, so both sides hear of a contact in the same order on
    // every run, whatever the memory layout.
    swapped = b.creationSerial() < a.creationSerial();
    return swapped ? Key{&b, &a} : Key{&a, &b};
}

// Entering is stricter than staying. With 0.01 to enter and 0.05 to keep, a gap of 0.03 keeps an
// existing contact but does not start one.
bool ContactTracker::Counts(const Key& key, float separation, float enterDistance) const {
    return separation <= (previous_.contains(key) ? kKeepDistance : enterDistance);
}

// index_ stores positions because push_back may move the touches. For the same reason the returned
// reference holds only until the next new pair is added.
ContactTracker::Touch& ContactTracker::Find(const Key& key, bool trigger) {
    auto [it, added] = index_.try_emplace(key, current_.size());
    if (added) {
        Touch touch;
        touch.a = Ref<Collider>(const_cast<Collider*>(key.a));
        touch.b = Ref<Collider>(const_cast<Collider*>(key.b));
        touch.trigger = trigger;
        current_.push_back(std::move(touch));
    }
    return current_[it->second];
}

void ContactTracker::AddContact(Collider& a, Collider& b, const ContactPoint& pointForA,
                                const Vector3& relativeVelocity) {
    bool swapped = false;
    const Key key = KeyOf(a, b, swapped);
    if (!Counts(key, pointForA.separation, kTouchDistance))
        return;
    Touch& touch = Find(key, false);
    touch.pointsForA.push_back(swapped ? Flipped(pointForA) : pointForA);
    // Each further point of a pair overwrites the velocity, so the last one counts.
    touch.relativeVelocity = swapped ? -relativeVelocity : relativeVelocity;
}

void ContactTracker::AddOverlap(Collider& a, Collider& b, float separation) {
    bool swapped = false;
    const Key key = KeyOf(a, b, swapped);
    // A new overlap needs a separation of zero or less, without the margin that solid contacts
    // get.
    if (Counts(key, separation, 0.0f))
        Find(key, true);
}

void ContactTracker::EndStep() {
    for (const Touch& touch : current_) {
        if (!previous_.contains(Key{touch.a.Raw(), touch.b.Raw()}))
            entered_.push_back(touch);
    }
    // Must follow the comparison above; clearing earlier would make each resting pair enter again
    // every step.
    previous_.clear();
    for (const Touch& touch : current_)
        previous_.insert(Key{touch.a.Raw(), touch.b.Raw()});
}

// Events already queued stay in entered_; Deliver checks their references instead.
void ContactTracker::Forget(const Collider& collider) {
    std::erase_if(previous_, [&](const Key& k) { return k.a == &collider || k.b == &collider; });
}

void ContactTracker::Deliver() {
    // Taking the queue out first keeps the loop valid if a callback leads to new entries, which
    // then wait for the next Deliver.
    std::vector<Touch> events;
    events.swap(entered_);
    for (const Touch& touch : events) {
        if (touch.a && touch.b)
            DeliverSide(touch, *touch.a, *touch.b, true);
        // Tested again because the first side's callbacks may have destroyed either collider.
        if (touch.a && touch.b)
            DeliverSide(touch, *touch.b, *touch.a, false);
    }
}

void ContactTracker::DeliverSide(const Touch& touch, Collider& self, Collider& other, bool forA) {
    Collision collision;
    if (!touch.trigger) {
        collision.collider = &other;
        collision.gameObject = &other.gameObject();
        collision.rigidbody = other.attachedRigidbody();
        collision.relativeVelocity = forA ? touch.relativeVelocity : -touch.relativeVelocity;
        for (const ContactPoint& p : touch.pointsForA) {
            collision.contacts.push_back(forA ? p : Flipped(p));
        }
    }
    // The body's object is added only when it differs from the collider's own, so no component
    // hears of the event twice.
    std::vector<GameObject*> receivers{&self.gameObject()};
    if (Rigidbody* body = self.attachedRigidbody(); body && &body->gameObject() != receivers[0]) {
        receivers.push_back(&body->gameObject());
    }
    const Ref<Collider> otherRef(&other);
    const FrameHook hook = touch.trigger ? FrameHook::TriggerEnter : FrameHook::CollisionEnter;
    for (GameObject* object : receivers) {
        const Ref<GameObject> objectRef(object);
        for (Component* c : object->GetComponents<Component>()) {
            // Any callback may destroy or deactivate something, so this is tested before each
            // component, and a failure ends this side's delivery.
            if (!otherRef || !objectRef || !object->activeInHierarchy())
                return;
            if (!c->IsAlive() || !c->Type().Overrides(hook))
                continue;
            if (touch.trigger) {
                c->OnTriggerEnter(other);
            } else {
                c->OnCollisionEnter(collision);
            }
            if (observer_)
                observer_(*c, other);
        }
    }
}

}  // namespace platform
