/*
 * Connects the physics world to the engine's frame loop and passes setting changes and queries
 * through to it. Install registers the system and copies the step length and layer names into the
 * engine. Each fixed step then hands the engine's moved transforms to the world, and delivers
 * contacts only once the simulation and write-back are done. Gravity and layer rules live in the
 * world's copy of the settings.
 */
#include "platform/physics/PhysicsSystem.h"

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace platform {

PhysicsSystem::PhysicsSystem(const PhysicsSettings& settings)
    : world_(std::make_unique<PhysicsWorld>(settings)) {}

PhysicsSystem::~PhysicsSystem() {
    // Without Install, engine_ is null, so the current engine, if there is one, is asked to drop
    // the system instead.
    if (engine_) {
        engine_->RemoveSystem(this);
    } else if (Engine::HasCurrent()) {
        Engine::Current().RemoveSystem(this);
    }
}

void PhysicsSystem::Install(Engine& engine) {
    engine_ = &engine;
    engine.AddSystem(this);
    engine.clock().fixedDeltaTime = world_->settings().fixedDeltaTime();
    world_->settings().ApplyLayerNames();
}

PhysicsSystem* PhysicsSystem::Current() {
    return Engine::HasCurrent() ? Engine::Current().GetSystem<PhysicsSystem>() : nullptr;
}

void PhysicsSystem::FixedStep(float dt) {
    if (!adopted_)
        AdoptExistingComponents();
    Engine& engine = engine_ ? *engine_ : Engine::Current();
    world_->Step(dt, engine.TakeMoved());
    world_->DeliverContacts();
}

// Components enabled before the system was added could not register; take them in now.
void PhysicsSystem::AdoptExistingComponents() {
    adopted_ = true;
    Engine& engine = engine_ ? *engine_ : Engine::Current();
    // Bodies go first, so a collider finds its body when it is attached and need not be attached
    // again.
    for (Rigidbody* body : engine.FindObjectsOfType<Rigidbody>())
        world_->AddBody(*body);
    for (Collider* collider : engine.FindObjectsOfType<Collider>())
        world_->AddCollider(*collider);
    for (HingeJoint* joint : engine.FindObjectsOfType<HingeJoint>())
        world_->AddJoint(*joint);
}

void PhysicsSystem::OnComponentGone(Component& component) {
    // The Remove calls return at once for a component without a record, so one that was not
    // registered needs no check here.
    if (auto* collider = dynamic_cast<Collider*>(&component))
        world_->RemoveCollider(*collider);
    if (auto* body = dynamic_cast<Rigidbody*>(&component))
        world_->RemoveBody(*body);
    if (auto* joint = dynamic_cast<HingeJoint*>(&component))
        world_->RemoveJoint(*joint);
}

Vector3 PhysicsSystem::gravity() const {
    return world_->settings().gravity;
}

void PhysicsSystem::SetGravity(const Vector3& gravity) {
    world_->SetGravity(gravity);
}

bool PhysicsSystem::LayersCollide(int a, int b) const {
    return world_->settings().LayersCollide(a, b);
}

void PhysicsSystem::SetLayersCollide(int a, int b, bool collide) {
    world_->SetLayersCollide(a, b, collide);
}

void PhysicsSystem::SetContactObserver(ContactTracker::Observer observer) {
    world_->SetContactObserver(std::move(observer));
}

}  // namespace platform
