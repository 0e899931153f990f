/*
 * Forwards project-wide physics calls to the current PhysicsSystem, looked up anew on each call.
 * Nothing is stored here, so a value set while there is no system is lost.
 */
#include "platform/physics/Physics.h"

#include "platform/physics/PhysicsSystem.h"

namespace platform {

Vector3 Physics::gravity() {
    const PhysicsSystem* system = PhysicsSystem::Current();
    return system ? system->gravity() : Vector3(0.0f);
}

void Physics::SetGravity(const Vector3& gravity) {
    if (PhysicsSystem* system = PhysicsSystem::Current())
        system->SetGravity(gravity);
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (PhysicsSystem* system = PhysicsSystem::Current()) {
        // The system stores "collide", the opposite of "ignore", hence the negation here and in
        // the query below.
        system->SetLayersCollide(layerA, layerB, !ignore);
    }
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
    const PhysicsSystem* system = PhysicsSystem::Current();
    return system && !system->LayersCollide(layerA, layerB);
}

}  // namespace platform
