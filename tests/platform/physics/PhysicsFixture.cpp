/*
 * Sets up the world the physics tests share: the constructor attaches the physics system to the
 * engine, the makers add objects to it, and Steps drives frames by hand. Nothing moves between
 * those calls, so a test can finish its setup first.
 */
#include "PhysicsFixture.h"

#include "platform/core/Layers.h"

namespace platform::testing {

PhysicsFixture::PhysicsFixture() {
    physics.Install(engine);
    engine.clock().fixedDeltaTime = kStep;
}

PhysicsSettings PhysicsFixture::Settings() {
    PhysicsSettings settings;
    settings.gravity = Vector3(0.0f);
    // Must match kStep, 1/240 of a second, or a frame would no longer hold exactly one physics
    // step.
    settings.fixedStepRate = 240;
    return settings;
}

GameObject* PhysicsFixture::MakeBall(const Vector3& position, float radius,
                                     CollisionDetectionMode mode) {
    GameObject* ball = engine.CreateObject("Ball");
    ball->SetLayer(Layers::kBall);
    ball->transform().SetPosition(position);
    ball->AddComponent<SphereCollider>()->SetRadius(radius);
    ball->AddComponent<Rigidbody>()->SetCollisionDetectionMode(mode);
    return ball;
}

GameObject* PhysicsFixture::MakeBox(const Vector3& position, const Vector3& size, bool trigger) {
    GameObject* box = engine.CreateObject(trigger ? "Trigger" : "Box");
    box->transform().SetPosition(position);
    auto* collider = box->AddComponent<BoxCollider>();
    collider->SetSize(size);
    collider->SetTrigger(trigger);
    return box;
}

void PhysicsFixture::Steps(int count) {
    for (int i = 0; i < count; ++i)
        engine.Frame(kStep);
}

}  // namespace platform::testing
