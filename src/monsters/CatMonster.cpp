/*
 * Runs a route walk as a chain of sequences and answers ball hits meanwhile. MakeWay must fill the
 * waypoints before Generate uses them to place the cat, wait for the spawn effect and start Move.
 * The state links walking and hits: HitAnimation changes it, Move's inner loop then stops
 * stepping, and the leg goes on after the rest. wayIdx is shared too, since it tells
 * HitAnimationDone whether any walking is left.
 */
#include "monsters/CatMonster.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "monsters/GroupMonster.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "playfield/TableHub.h"

using platform::Vector3;

namespace {
// The yaw that turns an object standing at `from` so that its forward axis points at `to`.
float YawTowards(const Vector3& from, const Vector3& to) {
    // The difference points away from `to`, hence the added half turn: from (0, 0, 0) to (1, 0, 0)
    // gives -90 + 180 = 90.
    return glm::degrees(std::atan2(from.x - to.x, from.z - to.z)) + 180.0f;
}
}  // namespace

void CatMonster::Init() {
    Monster::Init();
    if (myCollider)
        myCollider->SetTrigger(false);
}

void CatMonster::MakeWay(platform::GameObject* _route, int _id) {
    StopRoutines();
    if (!wayPoints.empty() || !_route)
        return;
    routeID = _id;
    for (platform::Transform* child : _route->transform().children()) {
        Vector3 point = child->position();
        point.y = 0.0f;
        wayPoints.push_back(point);
    }
}

platform::Sequence CatMonster::Generate() {
    co_await Monster::Generate();
    co_await platform::NextFrame{};
    // Index 0 is where the cat appears, so the walk aims at index 1 first; with a single waypoint
    // or none, Move has no leg to walk.
    wayIdx = 1;
    if (wayPoints.empty()) {
        platform::Log::Error("CatMonster::Generate() - '{}' has no route to walk",
                             gameObject().name);
    } else {
        const Vector3 start = wayPoints.front();
        transform().SetPosition({start.x, transform().position().y, start.z});
    }
    co_await RunSpawnEffect();
    moveRoutine = StartSequence(Move());
}

platform::Sequence CatMonster::Move() {
    while (static_cast<size_t>(wayIdx) < wayPoints.size()) {
        const Vector3 w = wayPoints[static_cast<size_t>(wayIdx)];
        FaceTowards(w);
        Vector3 velocity = Normalized(w - transform().position());
        velocity.y = 0.0f;
        const Vector3 target(w.x, 0.0f, w.z);
        Vector3 pos = transform().position();
        while (glm::distance(pos, target) > kArriveDistance) {
            SetState(kStateMove);
            while (GetState() == kStateMove) {
                co_await platform::NextFrame{};
                while (Paused())
                    co_await platform::NextFrame{};
                pos = transform().position() + velocity * MoveSpeed * platform::Time::deltaTime();
                pos.y = 0.0f;
                // The step that would pass the waypoint is not applied to the transform, but `pos`
                // keeps it for the distance test of the outer loop.
                if (Reached(pos, target, velocity))
                    break;
                transform().SetPosition(pos);
                co_await platform::NextFrame{};
            }
            // Comes after an arrival and also after a hit has changed the state; if `pos` is then
            // still far from the target, the outer loop sets the walking state again and the leg
            // continues.
            co_await platform::WaitSeconds{kRestTime};
        }
        wayIdx += 1;
        SetState(kStateIdle);
        // Lasts only at the final waypoint: otherwise the next pass turns the cat to its new
        // target without a frame in between.
        FaceTowards(Vector3(0.0f));
    }
}

bool CatMonster::Reached(const Vector3& pos, const Vector3& target, const Vector3& velocity) {
    auto passed = [](float p, float t, float v) {
        // An axis with zero velocity does not count as passed, so a walk straight along z is
        // decided by z alone.
        return (v > 0.0f && p >= t) || (v < 0.0f && p <= t);
    };
    return passed(pos.x, target.x, velocity.x) || passed(pos.z, target.z, velocity.z);
}

void CatMonster::FaceTowards(const Vector3& point) {
    transform().SetLocalEulerAngles({0.0f, YawTowards(transform().position(), point), 0.0f});
}

void CatMonster::OnCollisionEnter(const platform::Collision& collision) {
    if (!collision.gameObject || !IsBallHit(*collision.gameObject))
        return;
    PlayTableSound(SoundName::Ball);
    BoundingNow();
    if (curHp <= 1 && parent)
        parent->RouteEmpty(routeID);
    Hit();
    if (collision.rigidbody)
        Bound(*collision.rigidbody);
}

void CatMonster::Bound(platform::Rigidbody& _rig) {
    const Vector3 v = Normalized(_rig.velocity());
    const Vector3 u = RandomBound(AdjustZeroVelocity({v.x, kBoundDownY, v.z}));
    // Normalising again gives the ball the speed BoundForce, however fast it came in.
    _rig.SetVelocity(Normalized(u) * BoundForce);
}

platform::Sequence CatMonster::HitAnimation() {
    SetState(kStateHit);
    SetColliderOn(false);
    co_await platform::WaitSeconds{kHitColliderOffTime};
    SetColliderOn(true);
}

void CatMonster::HitAnimationDone() {
    SetColliderOn(true);
    // With 3 waypoints, a wayIdx of 2 resumes walking, and 3, set after the last leg, means
    // standing.
    SetState(static_cast<size_t>(wayIdx) < wayPoints.size() ? kStateMove : kStateIdle);
}
