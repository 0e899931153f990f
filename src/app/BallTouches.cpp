/*
 * Counts ball contacts by the type name of the component that receives them: Watch installs an
 * observer that passes each delivered contact to Count, which ignores colliders not on a ball.
 */
#include "app/BallTouches.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "playfield/Ball.h"

void BallTouches::Watch(platform::PhysicsSystem& physics) {
    physics.SetContactObserver([this](const platform::Component& receiver,
                                      const platform::Collider& other) { Count(receiver, other); });
}

void BallTouches::Count(const platform::Component& receiver, const platform::Collider& other) {
    if (IsBall(other.gameObject()))
        ++counts_[receiver.Type().name];
}
