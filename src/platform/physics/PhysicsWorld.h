#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>

#include "platform/physics/BulletMath.h"
#include "platform/physics/CollisionFilter.h"
#include "platform/physics/ContactTracker.h"
#include "platform/physics/JointLimits.h"
#include "platform/physics/JointSpring.h"
#include "platform/physics/ObjectTag.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/PoseWatch.h"

namespace platform {

class Collider;
class GameObject;
class HingeJoint;
class Rigidbody;
class Transform;

// A Rigidbody in the Bullet world. Its shape is the single solid collider's convex shape (so
// Bullet's swept collision works for it) or a compound of several; `comOffset` places the
// body's centre of mass in its object's (unscaled) frame.
struct BodyRecord {
    struct PartPose {
        btTransform local;  // in the body object's frame
        Vector3 scale{1.0f};
        uint64_t version = 0;
    };

    Rigidbody* component = nullptr;
    ObjectTag tag;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCollisionShape> shape;
    std::vector<std::unique_ptr<btCollisionShape>> childShapes;
    std::vector<Collider*> parts;  // solid colliders, in compound child order
    std::vector<PartPose> partPoses;
    btTransform comOffset = btTransform::getIdentity();
    Vector3 scale{1.0f};  // the body object's scale when its shape was built
    float sweepRadius = 0.0f;
    int layer = 0;
    uint64_t syncedVersion = 0;
    unsigned long long watchPass = 0;    // the last PoseWatch pass that listed it
    unsigned long long reshapePass = 0;  // the last PoseWatch pass that found its parts moved
    bool dirty = true;
    bool inWorld = false;
    bool writtenAsleep = false;  // its resting pose has been written since it fell asleep
    btTransform preStep = btTransform::getIdentity();
    btVector3 preVelocity{0, 0, 0};
};

// A collider outside any body's shape: a static collider, or a trigger (moving with its body
// when it has one).
struct ColliderRecord {
    Collider* component = nullptr;
    const GameObject* object = nullptr;  // the collider's object, watched every step
    BodyRecord* body = nullptr;          // set while the collider is a solid part of a body
    ObjectTag tag;
    std::unique_ptr<btCollisionObject> bulletObject;
    std::unique_ptr<btCollisionShape> shape;
    Vector3 scale{1.0f};
    int layer = 0;
    uint64_t syncedVersion = 0;
    unsigned long long watchPass = 0;  // the last PoseWatch pass that listed it
};

struct JointRecord {
    HingeJoint* component = nullptr;
    std::unique_ptr<btHingeConstraint> constraint;
    BodyRecord* a = nullptr;
    BodyRecord* b = nullptr;  // null: hinged to the world
    bool captured = false;
    btTransform frameA = btTransform::getIdentity();  // in a's object frame
    btTransform frameB = btTransform::getIdentity();  // in b's object frame, or the world
    // The spring and limits the motor was last driven with; a change wakes the bodies.
    bool driven = false;
    JointSpring spring;
    JointLimits limits;
};

// Owns the Bullet world and keeps it in step with the components.
class PhysicsWorld {
public:
    explicit PhysicsWorld(const PhysicsSettings& settings);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    const PhysicsSettings& settings() const { return settings_; }
    void SetGravity(const Vector3& gravity);
    void SetLayersCollide(int a, int b, bool collide);

    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void RefreshCollider(Collider& collider);
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void RefreshBody(Rigidbody& body);
    void PushVelocity(Rigidbody& body);
    bool IsSleeping(const Rigidbody& body) const;
    void AddJoint(HingeJoint& joint);
    void RemoveJoint(HingeJoint& joint);
    float HingeAngle(const HingeJoint& joint);
    float HingeVelocity(const HingeJoint& joint);

    // One step; `moved` are the transforms written since the last step (Engine::TakeMoved).
    void Step(float dt, const std::vector<Transform*>& moved);
    void DeliverContacts() { contacts_.Deliver(); }
    void SetContactObserver(ContactTracker::Observer observer) {
        contacts_.SetObserver(std::move(observer));
    }

private:
    void Attach(ColliderRecord& record);
    void Detach(ColliderRecord& record);
    void CreateStandalone(ColliderRecord& record);
    void AddToWorld(btCollisionObject& object, int layer);
    void RebuildBody(BodyRecord& record);
    void BuildBodyShape(BodyRecord& record, btVector3& inertia);
    void ApplyBodyProperties(BodyRecord& record, const btVector3& inertia);
    void DropJointsOf(const BodyRecord& record, bool keepFrames);
    void BuildJoint(JointRecord& record);
    float HingeRate(const JointRecord& record) const;

    void FlushBodies();
    void SyncBodies(const PoseWatch::Affected& moved);
    bool PartsMoved(BodyRecord& record);
    void SyncColliders(const std::vector<ColliderRecord*>& moved);
    void MoveStandalone(btCollisionObject& object, const btTransform& pose);
    void DriveJoints(float dt);
    static bool DriveChanged(JointRecord& record);
    bool SharesIsland(const BodyRecord& record) const;
    void KeepKinematicContactsAwake();
    void WriteBackBodies();
    void CollectContacts();
    void CollectOverlaps();
    void SweepTriggers();
    // Gives a fast ball stopped by the swept test the bounce of the surface that stopped it.
    void BounceSweptStops();
    void SweepBodyPart(BodyRecord& record, size_t part);

    Collider* ColliderOf(const ObjectTag& tag, int part) const;

    PhysicsSettings settings_;
    CollisionFilter filter_;
    btDefaultCollisionConfiguration configuration_;
    btSphereBoxCollisionAlgorithm::CreateFunc sphereBox_;
    btSphereBoxCollisionAlgorithm::CreateFunc boxSphere_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_;
    ContactTracker contacts_;
    std::vector<std::unique_ptr<BodyRecord>> bodies_;
    std::vector<std::unique_ptr<ColliderRecord>> colliders_;
    std::vector<std::unique_ptr<JointRecord>> joints_;
    PoseWatch watch_;
    float dt_ = 1.0f / 240.0f;
};

}  // namespace platform
