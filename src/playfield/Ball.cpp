/*
 * Runs one ball on the table: its extra pull, launch speed, size, visibility and freezing. Changes
 * spread over several frames run as sequences, started only while the object is active. For an
 * inactive ball, SetSizeChange applies the size at once and StopBall leaves a note that OnEnable
 * picks up. Initialize must come before any size change, because it records the scale that sizes
 * multiply.
 */
#include "playfield/Ball.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "playfield/BallControl.h"
#include "playfield/TableHub.h"

using platform::CollisionDetectionMode;
using platform::Vector3;

void Ball::VisitFields(platform::FieldVisitor& v) {
    v.Field("MaximumSpeed", MaximumSpeed);
    v.Field("Rig", Rig);
    v.Field("OffObject", OffObject);
    v.Field("Particle", Particle);
}

void Ball::Initialize(int listNum) {
    saveVelocity = Vector3(0.0f);
    number = listNum;
    originSize = transform().localScale().x;
}

// Removal goes through the table's ball control by list number; without a hub or a control nothing
// happens.
void Ball::DestroyThisBall() {
    TableHub* manager = TableHub::Current();
    if (!manager || !manager->BallCtrl)
        return;
    manager->BallCtrl->RemoveBall(number);
}

void Ball::FixedUpdate() {
    if (transform().position().y <= kFallOutY)
        DestroyThisBall();
    // The ball's own extra pull, on top of the gravity the physics applies to every body.
    if (Rig)
        Rig->AddForce(platform::Physics::gravity(), platform::ForceMode::Acceleration);
}

// Scales the horizontal part so that its larger axis equals the cap, which raises slow directions
// as well as lowering fast ones; the incoming y is dropped. With MaximumSpeed 30 and force 20,
// speed (3, 0, 4) gives k = 5, so x is 15 and z is 20.
Vector3 Ball::GetMaximumSpeed(const Vector3& speed, float force) const {
    const float cap = std::min(MaximumSpeed, force);
    const float larger = std::max(std::abs(speed.x), std::abs(speed.z));
    // A purely vertical direction has no horizontal part to scale: the ball is only pushed down.
    if (larger <= 0.0f)
        return Vector3(0.0f, kLaunchDownSpeed, 0.0f);
    const float k = cap / larger;
    return Vector3(speed.x * k, kLaunchDownSpeed, speed.z * k);
}

void Ball::OnEnable() {
    if (!freezeWhenBack)
        return;
    freezeWhenBack = false;
    StartSequence(FreezeWhenBack());
}

// _size multiplies the size from Initialize, not the current one, so calls do not compound: with
// originSize 0.5, a _size of 2 gives 1.0 and a later 1 gives 0.5 again.
void Ball::SetSizeChange(float _size, float _time) {
    if (!gameObject().activeInHierarchy()) {
        transform().SetLocalScale(Vector3(originSize * _size));
        return;
    }
    StartSequence(SizeChange(originSize * _size, _time));
}

platform::Sequence Ball::SizeChange(float _size, float _time) {
    float t = 0.0f;
    transform().SetLocalScale(Vector3(std::lerp(transform().localScale().x, _size, t)));
    co_await platform::NextFrame{};
    while (true) {
        // A zero or negative duration gives t = 2, which ends at the target on this pass and
        // avoids the division.
        t = _time > 0.0f ? t + platform::Time::deltaTime() / _time : 2.0f;
        if (t > 1.0f) {
            transform().SetLocalScale(Vector3(_size));
            co_return;
        }
        // Starts from the current scale, not the first one, so the change is not linear: from 1 to
        // 2 in 1 s with 0.25 s frames, the sizes are 1.25, 1.625, about 1.906 and 2.
        transform().SetLocalScale(Vector3(std::lerp(transform().localScale().x, _size, t)));
        co_await platform::NextFrame{};
    }
}

// True shows the ball and false hides it, despite the method's name.
void Ball::SetInvisible(bool _visible, bool _destroy) {
    if (_visible) {
        if (Particle)
            Particle->Play();
        if (Rig) {
            Rig->SetKinematic(false);
            Rig->SetCollisionDetectionMode(CollisionDetectionMode::ContinuousDynamic);
        }
    } else {
        if (Particle)
            Particle->Stop(true, platform::ParticleStopBehavior::StopEmitting);
        if (Rig) {
            Rig->SetVelocity(Vector3(0.0f));
            Rig->SetCollisionDetectionMode(CollisionDetectionMode::ContinuousSpeculative);
            Rig->SetKinematic(true);
        }
    }
    for (const auto& part : OffObject) {
        if (part)
            part->SetActive(_visible);
    }
    if (_destroy) {
        // This component goes first and the object after kDestroyDelay. On a hidden ball,
        // StopEmitting leaves the particles already in the air, and the delay gives them time.
        platform::GameObject* object = &gameObject();
        platform::Destroy(this);
        platform::Destroy(object, kDestroyDelay);
    }
}

void Ball::StopBall(bool _stop) {
    frozen = _stop;
    if (!gameObject().activeInHierarchy()) {
        // Assigning _stop rather than true lets a release while inactive cancel a freeze noted
        // earlier.
        freezeWhenBack = _stop;
        return;
    }
    StartSequence(ChangeMode(_stop));
}

// Whatever brought the ball back (a warp's exit kick) sets its velocity after activating it, so
// the freeze waits a frame to keep that velocity.
platform::Sequence Ball::FreezeWhenBack() {
    co_await platform::NextFrame{};
    // frozen is read after the wait, so a release during that frame wins.
    if (frozen)
        co_await ChangeMode(true);
}

platform::Sequence Ball::ChangeMode(bool _stop) {
    if (!Rig)
        co_return;
    if (_stop) {
        Rig->SetCollisionDetectionMode(CollisionDetectionMode::ContinuousSpeculative);
        // Taken before the body turns kinematic, because the release branch puts this velocity
        // back.
        saveVelocity = Rig->velocity();
        co_await platform::NextFrame{};
        // Rig is tested again since the body may have gone during the wait.
        if (Rig)
            Rig->SetKinematic(true);
    } else {
        Rig->SetVelocity(saveVelocity);
        co_await platform::NextFrame{};
        if (!Rig)
            co_return;
        Rig->SetKinematic(false);
        Rig->SetCollisionDetectionMode(CollisionDetectionMode::ContinuousDynamic);
    }
}

// Goes by layer alone, so an object on the ball layer counts even without a Ball component.
bool IsBall(const platform::GameObject& object) {
    return object.layer() == platform::Layers::kBall;
}
