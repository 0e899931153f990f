#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/core/EngineSystem.h"
#include "platform/core/Math.h"
#include "platform/physics/ContactTracker.h"
#include "platform/physics/PhysicsSettings.h"

namespace platform {

class Engine;
class PhysicsWorld;

// The physics service of the frame loop. Each fixed step it brings bodies and colliders up to
// date with their transforms, simulates one step, writes dynamic bodies back to their
// transforms and then delivers OnCollisionEnter / OnTriggerEnter for every contact or overlap
// that began in the step (all are collected before any is delivered, so handlers may destroy
// or disable anything).
class PhysicsSystem : public EngineSystem {
public:
    explicit PhysicsSystem(const PhysicsSettings& settings = PhysicsSettings());
    ~PhysicsSystem() override;
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    // Adds this system to the engine, sets the engine's fixed step to the settings' rate and
    // names the layers.
    void Install(Engine& engine);
    // The system of the current engine, or null.
    static PhysicsSystem* Current();

    void FixedStep(float dt) override;
    void OnComponentGone(Component& component) override;

    Vector3 gravity() const;
    void SetGravity(const Vector3& gravity);
    bool LayersCollide(int a, int b) const;
    void SetLayersCollide(int a, int b, bool collide);

    // Tells `observer` of every contact and trigger entry delivered from now on.
    void SetContactObserver(ContactTracker::Observer observer);

    PhysicsWorld& world() { return *world_; }

private:
    void AdoptExistingComponents();

    std::unique_ptr<PhysicsWorld> world_;
    Engine* engine_ = nullptr;
    bool adopted_ = false;
};

}  // namespace platform
