/*
 * Supplies the shared steps of a kick: recognise the ball, lock, compute a new velocity, unlock.
 * IsBallHit sets nowBound at the moment of contact, and BoundingNow starts the timer that clears
 * it, so a handler that accepts a hit has to call BoundingNow or clear the lock itself. Bound
 * turns the ball's direction into a slightly scattered one and leaves the final speed to the
 * ball's GetMaximumSpeed.
 */
#include "playfield/BoundActor.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "playfield/Ball.h"
#include "playfield/TableHub.h"

using platform::Vector3;

namespace {
// Shorter vectors have no usable direction.
constexpr float kMinDirectionLength = 1e-5f;

// Keeps 0.01 as it is, but turns -8.7e-8 into 0.1 or -0.1 at random.
float ReplaceZero(float value) {
    if (std::abs(value) > BoundActor::kZeroTolerance)
        return value;
    return platform::Random::Range(0, 2) == 0 ? BoundActor::kZeroReplacement
                                              : -BoundActor::kZeroReplacement;
}
}  // namespace

void BoundActor::VisitFields(platform::FieldVisitor& v) {
    v.Field("Score", Score);
    v.Field("BoundForce", BoundForce);
}

void BoundActor::BoundingNow() {
    nowBound = true;
    StartSequence(ReleaseLock());
}

platform::Sequence BoundActor::ReleaseLock() {
    co_await platform::WaitSeconds{kBoundLockTime};
    CollisionOn();
}

void BoundActor::CollisionOn() {
    nowBound = false;
}

void BoundActor::Bound(platform::Rigidbody& rig) {
    ball = BallOf(rig);
    if (!ball)
        return;
    const Vector3 d = Normalized(rig.velocity());
    // Zeros are replaced before the spread is added, so a replaced component ends between 0.05 and
    // 0.15 in size. A ball at rest normalises to zero and thus still leaves, in a random diagonal
    // direction.
    const Vector3 v = RandomBound(AdjustZeroVelocity(Vector3(d.x, kBoundDownY, d.z)));
    rig.SetVelocity(ball->GetMaximumSpeed(v, BoundForce));
}

void BoundActor::AddScore() {
    TableHub* manager = TableHub::Current();
    if (manager)
        manager->Events.Score(transform().position(), Score, ScoreKind::Bumper);
}

void BoundActor::CollsionEnterChildToParent(const platform::Collision&) {}

bool BoundActor::IsBallHit(platform::GameObject& other) {
    if (nowBound)
        return false;
    if (!IsBall(other))
        return false;
    nowBound = true;
    return true;
}

Vector3 BoundActor::AdjustZeroVelocity(Vector3 val) {
    val.x = ReplaceZero(val.x);
    val.z = ReplaceZero(val.z);
    return val;
}

Vector3 BoundActor::RandomBound(Vector3 val) {
    val.z += platform::Random::Range(-kBoundSpread, kBoundSpread);
    val.x += platform::Random::Range(-kBoundSpread, kBoundSpread);
    return val;
}

Vector3 BoundActor::Normalized(const Vector3& v) {
    const float length = glm::length(v);
    return length > kMinDirectionLength ? v / length : Vector3(0.0f);
}

platform::Rigidbody* BoundActor::OneWayEntry(platform::Collider& other,
                                             const platform::GameObject* direction) {
    if (!IsBallHit(other.gameObject()))
        return nullptr;
    platform::Rigidbody* rig = other.attachedRigidbody();
    if (!rig || !direction ||
        !DirectionAccepts(rig->velocity().z, direction->transform().forward())) {
        // No release timer runs for a refused entry, so without this the actor would stay locked
        // for good.
        nowBound = false;
        return nullptr;
    }
    return rig;
}

bool BoundActor::DirectionAccepts(float vz, const Vector3& direction) {
    // Only opposite signs are refused: a vz of -3 against a forward z of 1 fails, while a vz of 0
    // passes.
    const float fz = direction.z;
    return !((vz < 0.0f && fz > 0.0f) || (vz > 0.0f && fz < 0.0f));
}

Ball* BoundActor::BallOf(const platform::Rigidbody& rig) {
    return rig.gameObject().GetComponent<Ball>();
}
