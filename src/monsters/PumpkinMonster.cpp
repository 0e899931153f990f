/*
 * Drives a pumpkin from its lane's spawn point down the table and handles the ball passing through
 * it. Generate awaits the base reset, places the pumpkin and prepares the walk, awaits the spawn
 * effect and only then starts walking. A ball entering the trigger is thrown first and then
 * counted as a hit, which leads to this class's own HitAnimation or to the base class's death
 * steps. The walk, spawn and hit sequences all run over several frames.
 */
#include "monsters/PumpkinMonster.h"

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "playfield/TableHub.h"

void PumpkinMonster::VisitFields(platform::FieldVisitor& v) {
    Monster::VisitFields(v);
    v.Field("VerticalDist", VerticalDist);
    v.Field("VerticalMinDist", VerticalMinDist);
    v.Field("SpawnPos", SpawnPos);
    v.Field("offset", offset);
    v.Field("size", size);
}

void PumpkinMonster::Init() {
    Monster::Init();
    if (myCollider)
        myCollider->SetTrigger(true);
}

platform::Sequence PumpkinMonster::Generate() {
    co_await Monster::Generate();
    co_await platform::NextFrame{};
    verticalDir = -1;
    FaceForward();
    MoveTypeSet(kMoveVerticalOnly);
    co_await RunSpawnEffect();
    if (moveRoutine.Running())
        StopSequence(moveRoutine);
    StartSequence(moveRoutine);
}

void PumpkinMonster::SetOffset(int _offset) {
    offset = _offset;
}

void PumpkinMonster::MoveTypeSet(int _type) {
    if (_type != kMoveVerticalOnly)
        return;
    if (moveRoutine.Valid())
        StopSequence(moveRoutine);
    // Lane 0 sits on SpawnPos itself; with SpawnPos.x 0 and size 7, offset 2 gives x = 14.
    transform().SetPosition(
        {SpawnPos.x + size * static_cast<float>(offset), SpawnPos.y, SpawnPos.z});
    moveRoutine = MoveVerticalOnly();
}

// One step every second unpaused frame; the arrival test follows each step.
platform::Sequence PumpkinMonster::MoveVerticalOnly() {
    float moveValue = 0.0f;
    if (!gameObject().activeInHierarchy())
        co_return;
    while (true) {
        // moveValue adds up the distance of this burst. At MoveSpeed 4 and a steady frame of 0.02
        // s a step is 0.08, so a VerticalDist of 2 takes about 25 steps, or 50 frames, before the
        // rest.
        while (moveValue < VerticalDist) {
            const float d = platform::Time::deltaTime() * MoveSpeed;
            platform::Vector3 position = transform().position();
            position.z += d * static_cast<float>(verticalDir);
            transform().SetPosition(position);
            moveValue += d;
            co_await platform::NextFrame{};
            while (Paused())
                co_await platform::NextFrame{};
            // The position is not snapped to the limit: with VerticalMinDist 23, a step from 23.05
            // to 22.97 ends the walk at 22.97.
            if (verticalDir < 0 && transform().position().z <= VerticalMinDist) {
                SetState(kStateIdle);
                co_return;
            }
            co_await platform::NextFrame{};
        }
        co_await platform::WaitSeconds{kRestTime};
        // The object may have been deactivated during the rest, so this is checked again before
        // the next burst.
        if (!gameObject().activeInHierarchy())
            co_return;
        moveValue = 0.0f;
    }
}

void PumpkinMonster::OnTriggerEnter(platform::Collider& other) {
    if (!IsBallHit(other.gameObject()))
        return;
    PlayTableSound(SoundName::Ball);
    BoundingNow();
    // A ball without a rigidbody is not thrown but still costs a hit point.
    if (platform::Rigidbody* rig = other.attachedRigidbody())
        DistortVelocity(*rig);
    Hit();
}

void PumpkinMonster::DistortVelocity(platform::Rigidbody& rig) {
    const float speed = platform::Random::Range(kThrowMinSpeed, kThrowMaxSpeed);
    // A draw of 0.3 with speed 12 gives x = -12, a draw of 0.5 or more gives +12.
    const float side = platform::Random::value() < 0.5f ? -1.0f : 1.0f;
    const platform::Vector3 velocity =
        AdjustZeroVelocity({side * speed, -BoundForce, rig.velocity().z});
    rig.SetVelocity(velocity);
}

platform::Sequence PumpkinMonster::HitAnimation() {
    FaceForward();
    co_await platform::NextFrame{};
    SetState(kStateHit);
    // With the trigger off, a surviving pumpkin takes no further hits until the wait below is
    // over.
    SetColliderOn(false);
    co_await platform::WaitSeconds{kHitAnimationTime};
    SetColliderOn(true);
}

// Unlike the base version, this does not go idle at once: the pumpkin is turned forward first and
// "State" changes one frame later.
void PumpkinMonster::HitAnimationDone() {
    StartSequence(FixOriginAngle());
}

platform::Sequence PumpkinMonster::FixOriginAngle() {
    FaceForward();
    co_await platform::NextFrame{};
    SetState(kStateIdle);
}

void PumpkinMonster::FaceForward() {
    transform().SetLocalEulerAngles({0.0f, kFacingYaw, 0.0f});
}
