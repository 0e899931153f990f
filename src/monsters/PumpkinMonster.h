#pragma once

#include "monsters/Monster.h"
#include "platform/core/Math.h"

namespace platform {
class Rigidbody;
}

// The monster that comes in waves: each pumpkin of a wave has its own lane, walks straight down
// the table in bursts of VerticalDist separated by rests and stops for good at VerticalMinDist.
// Its collider is a trigger: a ball passing through is thrown sideways and pressed onto the
// table, and the pumpkin loses a hit point.
class PumpkinMonster : public Monster {
public:
    // The only move type: straight down the table.
    static constexpr int kMoveVerticalOnly = 1;
    // The pumpkin faces the player (-z) while it walks.
    static constexpr float kFacingYaw = 180.0f;
    static constexpr float kRestTime = 2.0f;
    // The sideways speed of a thrown ball lies in this range, to either side.
    static constexpr float kThrowMinSpeed = 3.0f;
    static constexpr float kThrowMaxSpeed = 30.0f;

    float VerticalDist = 2.0f;
    float VerticalMinDist = 23.0f;
    platform::Vector3 SpawnPos{0.0f};
    // Lane index, given by the group: the pumpkin's index in its array.
    int offset = 0;
    // Lane spacing along x.
    float size = 7.0f;

    void VisitFields(platform::FieldVisitor& v) override;
    void OnTriggerEnter(platform::Collider& other) override;

    void Init() override;
    platform::Sequence Generate() override;
    void HitAnimationDone() override;
    platform::Sequence HitAnimation() override;

    void SetOffset(int _offset);
    // Places the pumpkin at its lane's spawn point and prepares (without starting) the walk.
    void MoveTypeSet(int _type);
    platform::Sequence MoveVerticalOnly();
    // The throw: a random sideways speed, straight down at BoundForce, the z speed kept.
    void DistortVelocity(platform::Rigidbody& rig);
    platform::Sequence FixOriginAngle();

    int VerticalDir() const { return verticalDir; }

private:
    void FaceForward();

    int verticalDir = -1;
};
