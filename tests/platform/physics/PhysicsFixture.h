#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace platform::testing {

// Counts the enter callbacks an object receives and keeps the last contact record; `sink`
// outlives the recorder when the test destroys its object.
class ContactRecorder : public Component {
public:
    int* sink = nullptr;
    int collisions = 0;
    int triggers = 0;
    Collision last;
    std::vector<Collider*> triggerOthers;

    void OnCollisionEnter(const Collision& collision) override {
        ++collisions;
        if (sink)
            ++*sink;
        last = collision;
    }
    void OnTriggerEnter(Collider& other) override {
        ++triggers;
        triggerOthers.push_back(&other);
    }
};

// An engine with a physics system at 240 steps per second, one step per frame, no gravity
// unless a test sets it.
class PhysicsFixture : public ::testing::Test {
protected:
    static constexpr float kStep = 1.0f / 240.0f;

    PhysicsFixture();

    static PhysicsSettings Settings();
    GameObject* MakeBall(const Vector3& position, float radius = 1.0f,
                         CollisionDetectionMode mode = CollisionDetectionMode::ContinuousDynamic);
    GameObject* MakeBox(const Vector3& position, const Vector3& size, bool trigger = false);
    void Steps(int count);
    void Seconds(float seconds) { Steps(static_cast<int>(seconds / kStep + 0.5f)); }

    Engine engine;
    PhysicsSystem physics{Settings()};
};

}  // namespace platform::testing
