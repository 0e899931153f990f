/*
 * Keeps a Bullet world in line with the engine's colliders, rigidbodies and hinge joints, and
 * turns each step's result back into transforms, velocities and contact reports. A registered
 * component and its heap-allocated record point at each other, and Bullet objects lead back to the
 * record through a tag. Solid colliders under a body become parts of that body's shape; triggers
 * and colliders without a body get collision objects of their own. Most changes to a body only
 * mark it dirty, and the next Step rebuilds it before simulating. Step relies on its order: take
 * in moved transforms, rebuild bodies and joints, apply forces and springs, simulate, write back,
 * then gather contacts.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/ShapeFactory.h"

namespace platform {
namespace {

// A kinematic body that jumps further than this in one step was placed, not moved: it gets no
// velocity from the jump.
constexpr float kTeleportDistance = 2.0f;
// Serves as a distance, as an angle in radians and as a scale difference, so that rounding in the
// pose products does not count as movement.
constexpr float kPoseTolerance = 1e-4f;
// A body that covered less than this share of its planned step was stopped by the swept test.
constexpr float kSweptStopShare = 0.95f;

// Replaces Bullet's default, which multiplies the two values: 0.4 against 0.6 gives 0.5 here
// instead of 0.24.
btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return 0.5f * (a->getFriction() + b->getFriction());
}

// With the mean, a bouncy body still bounces off a dead surface: 0.8 against 0 gives 0.4, where a
// product would give 0.
btScalar AverageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return 0.5f * (a->getRestitution() + b->getRestitution());
}

btTransform ObjectPose(const Transform& t) {
    return ToBullet(t.rotation(), t.position());
}

// The origin is the collider's centre, not the transform's position. Scale is no part of the pose;
// it goes into the shape through AbsScale.
btTransform ColliderPose(const Collider& c) {
    return ToBullet(c.transform().rotation(), c.transform().TransformPoint(c.center()));
}

// Mirrored objects have negative scale factors, while a shape's size has to be positive.
Vector3 AbsScale(const Transform& t) {
    return glm::abs(t.lossyScale());
}

// The shift is unsigned so that layer 31 can use the top bit; as an int the result is then
// negative, but Bullet only tests its bits. The layer must lie in 0 to 31, as a wider shift is
// undefined.
int Group(int layer) {
    return static_cast<int>(1u << static_cast<unsigned>(layer));
}

// Bullet scales velocity by (1 - d)^dt each step; drag asks for 1 / (1 + drag * dt).
btScalar BulletDamping(float drag, float dt) {
    if (drag <= 0.0f || dt <= 0.0f)
        return 0.0f;
    // Solves (1 - d)^dt = 1 / (1 + drag * dt) for d. With drag 1 and dt 0.01 the step factor is 1
    // / 1.01, d is about 0.63, and 0.37^0.01 gives back about 0.99. The clamp keeps rounding
    // inside the range Bullet accepts.
    return std::clamp(1.0f - std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt), 0.0f, 1.0f);
}

bool PoseChanged(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length() > kPoseTolerance ||
           a.getRotation().angleShortestPath(b.getRotation()) > kPoseTolerance;
}

template <typename T>
void EraseRecord(std::vector<std::unique_ptr<T>>& records, const T* record) {
    // The vector owns the records, so erasing one destroys it. Callers clear the component's
    // pointer to it first.
    std::erase_if(records, [record](const auto& r) { return r.get() == record; });
}

// Collects every trigger a moving shape passes through.
struct TriggerSweep : btCollisionWorld::ConvexResultCallback {
    const ObjectTag* self = nullptr;
    std::vector<const ObjectTag*> hits;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        // The base test compares groups and masks. The tags then decide the rest, so self must be
        // set before the sweep starts.
        if (!ConvexResultCallback::needsCollision(proxy))
            return false;
        const ObjectTag* other =
            CollisionFilter::TagOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return other && other->trigger && CollisionFilter::Allows(*self, *other);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool) override {
        if (const ObjectTag* tag = CollisionFilter::TagOf(result.m_hitCollisionObject)) {
            hits.push_back(tag);
        }
        // The closest fraction is left as it is, so the sweep keeps its full length and also
        // reports triggers that lie behind the first one.
        return m_closestHitFraction;
    }
};

// The first solid surface a moving shape meets, other than its own body.
struct SolidSweep : btCollisionWorld::ClosestConvexResultCallback {
    const ObjectTag* self = nullptr;

    // The base class wants the two end points of the path, but only the hit object and its normal
    // are read here. The real poses go to convexSweepTest.
    SolidSweep() : ClosestConvexResultCallback(btVector3(0, 0, 0), btVector3(0, 0, 0)) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ConvexResultCallback::needsCollision(proxy))
            return false;
        const ObjectTag* other =
            CollisionFilter::TagOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        // The moving body is itself in the world, so without the test against self the sweep would
        // meet it right at the start.
        return other && other != self && !other->trigger && CollisionFilter::Allows(*self, *other);
    }
};

// Bullet's default pools hold 4,096 contact manifolds and 4,096 pair algorithms, about 4 MB that
// it writes through when the world is made, on every start. The table has fewer than twenty
// pairs touching at once (17 at most over three 600 s bot games); past the pools Bullet takes
// further ones from the heap.
btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    return info;
}

}  // namespace

// Each Bullet part keeps a pointer to the ones handed to it, so the configuration has to exist
// before the dispatcher, and both before the world. Members are built in the order of their
// declaration, not of this list.
PhysicsWorld::PhysicsWorld(const PhysicsSettings& settings)
    : settings_(settings),
      configuration_(PoolSizes()),
      dispatcher_(&configuration_),
      world_(&dispatcher_, &broadphase_, &solver_, &configuration_) {
    // Spheres against boxes get the exact test: the general convex one loses precision against
    // long boxes such as the table's walls.
    boxSphere_.m_swapped = true;
    // Bullet looks an algorithm up by the ordered pair of shape types, so both orders are
    // registered; the swapped one handles a pair in which the box comes first.
    dispatcher_.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE,
                                            &sphereBox_);
    dispatcher_.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE,
                                            &boxSphere_);
    // Closest-point queries have a table of their own. contactPairTest uses it, so the trigger
    // tests in CollectOverlaps get the exact sphere and box test too.
    dispatcher_.registerClosestPointsCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE,
                                                &sphereBox_);
    dispatcher_.registerClosestPointsCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE,
                                                &boxSphere_);
    world_.setGravity(ToBullet(settings_.gravity));
    // Bullet now refreshes the bounds of active objects only. A resting static collider costs
    // nothing, but whoever moves one has to update its bounds, as MoveStandalone does.
    world_.setForceUpdateAllAabbs(false);
    world_.getPairCache()->setOverlapFilterCallback(&filter_);
    // These two callbacks are globals of Bullet, so they hold for every Bullet world in the
    // process, not just for this one.
    gCalculateCombinedFrictionCallback = &AverageFriction;
    gCalculateCombinedRestitutionCallback = &AverageRestitution;
}

// Constraints leave the world before the bodies they point at. The components get their pointers
// cleared because they may outlive this world and would otherwise refer to freed records.
PhysicsWorld::~PhysicsWorld() {
    for (auto& joint : joints_) {
        if (joint->constraint)
            world_.removeConstraint(joint->constraint.get());
        joint->component->world_ = nullptr;
        joint->component->record_ = nullptr;
    }
    for (auto& collider : colliders_) {
        if (collider->bulletObject)
            world_.removeCollisionObject(collider->bulletObject.get());
        collider->component->world_ = nullptr;
        collider->component->record_ = nullptr;
    }
    for (auto& body : bodies_) {
        if (body->inWorld)
            world_.removeRigidBody(body->body.get());
        body->component->world_ = nullptr;
        body->component->record_ = nullptr;
    }
}

// ---- settings ----

void PhysicsWorld::SetGravity(const Vector3& gravity) {
    settings_.gravity = gravity;
    world_.setGravity(ToBullet(gravity));
    // Bodies carry the flag that makes them ignore the world's gravity and hold a value of their
    // own, which only a rebuild sets again. The rebuild also wakes those that are asleep.
    for (auto& body : bodies_)
        body->dirty = true;
}

// Bullet stores group and mask with an object when it is added, so a new rule reaches existing
// objects only by adding them again. Bodies get that from their rebuild in the next step,
// standalone objects right here.
void PhysicsWorld::SetLayersCollide(int a, int b, bool collide) {
    settings_.SetLayersCollide(a, b, collide);
    for (auto& body : bodies_)
        body->dirty = true;
    for (auto& collider : colliders_) {
        if (!collider->bulletObject)
            continue;
        world_.removeCollisionObject(collider->bulletObject.get());
        AddToWorld(*collider->bulletObject, collider->layer);
    }
}

// ---- colliders ----

void PhysicsWorld::AddCollider(Collider& collider) {
    if (collider.record_ || !collider.isActiveAndEnabled())
        return;
    auto record = std::make_unique<ColliderRecord>();
    record->component = &collider;
    record->object = &collider.gameObject();
    collider.world_ = this;
    // The record sits on the heap, so this pointer and the tag's address stay valid when the
    // vector of records grows.
    collider.record_ = record.get();
    Attach(*record);
    colliders_.push_back(std::move(record));
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
    ColliderRecord* record = collider.record_;
    if (!record)
        return;
    // The Bullet object points at the tag inside the record, so it has to leave the world before
    // the record is erased.
    Detach(*record);
    contacts_.Forget(collider);
    collider.world_ = nullptr;
    collider.record_ = nullptr;
    EraseRecord(colliders_, record);
}

// Detaching and attaching again repeats every choice: the body it belongs to, part or standalone
// object, shape and layer. A solid part that became a trigger thus leaves its body's shape and
// gets its own object.
void PhysicsWorld::RefreshCollider(Collider& collider) {
    if (!collider.record_)
        return;
    Detach(*collider.record_);
    Attach(*collider.record_);
}

void PhysicsWorld::Attach(ColliderRecord& record) {
    watch_.Invalidate();
    Collider& c = *record.component;
    BodyRecord* body = nullptr;
    // Searches the collider's own object first and then its parents, and stops at the nearest
    // registered body. A Rigidbody without a record, such as a disabled one, is passed over, so
    // the collider may join a body further up.
    for (const Transform* t = &c.transform(); t && !body; t = t->parent()) {
        for (Rigidbody* candidate : t->gameObject().GetComponents<Rigidbody>()) {
            if (candidate->record_) {
                body = candidate->record_;
                break;
            }
        }
    }
    record.tag = ObjectTag{};
    // Triggers get the owner as well, although they do not become parts. It makes their object
    // kinematic and lets RemoveBody find them.
    record.tag.owner = body ? body->component : nullptr;
    record.tag.trigger = c.isTrigger();
    record.tag.collider = &record;
    record.layer = c.gameObject().layer();
    record.syncedVersion = c.transform().Version();
    // A solid collider under a body gets no Bullet object; it is only listed as a part and enters
    // the shape at the body's next rebuild. The order of this list is also the order of the child
    // shapes.
    if (body && !c.isTrigger()) {
        record.body = body;
        body->parts.push_back(&c);
        body->dirty = true;
        return;
    }
    CreateStandalone(record);
}

void PhysicsWorld::Detach(ColliderRecord& record) {
    watch_.Invalidate();
    if (record.body) {
        // The body's Bullet shape still contains the part, and later parts move down one index,
        // until the rebuild that the dirty flag asks for.
        std::erase(record.body->parts, record.component);
        record.body->dirty = true;
        record.body = nullptr;
    }
    if (record.bulletObject) {
        // The world holds a plain pointer to the object and the object one to its shape, so they
        // are let go in that order.
        world_.removeCollisionObject(record.bulletObject.get());
        record.bulletObject.reset();
        record.shape.reset();
    }
}

void PhysicsWorld::CreateStandalone(ColliderRecord& record) {
    const Collider& c = *record.component;
    record.scale = AbsScale(c.transform());
    record.shape = ShapeFactory::Create(c.Shape(), record.scale);
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(record.shape.get());
    object->setWorldTransform(ColliderPose(c));
    // A trigger under a body follows that body's transform and is therefore kinematic. An object
    // without an owner is static, though a changed transform can still place it elsewhere.
    int flags = record.tag.owner ? btCollisionObject::CF_KINEMATIC_OBJECT
                                 : btCollisionObject::CF_STATIC_OBJECT;
    if (record.tag.trigger)
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object->setCollisionFlags(flags);
    object->setFriction(c.material().friction);
    object->setRestitution(c.material().bounciness);
    // Static objects sleep so the world never recomputes their bounds unasked.
    object->setActivationState(record.tag.owner ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    // Sweeps and contact callbacks find their way from a Bullet object back to its collider
    // through this pointer.
    object->setUserPointer(&record.tag);
    record.bulletObject = std::move(object);
    AddToWorld(*record.bulletObject, record.layer);
}

void PhysicsWorld::AddToWorld(btCollisionObject& object, int layer) {
    world_.addCollisionObject(&object, Group(layer),
                              static_cast<int>(settings_.CollisionMask(layer)));
}

// ---- bodies ----

void PhysicsWorld::AddBody(Rigidbody& body) {
    if (body.record_ || !body.isActiveAndEnabled())
        return;
    auto record = std::make_unique<BodyRecord>();
    record->component = &body;
    // btRigidBody needs a shape from the start, so it gets an empty compound. The real shape is
    // made in RebuildBody, which is also the only place that adds the body to the Bullet world.
    record->shape = std::make_unique<btCompoundShape>();
    record->body = std::make_unique<btRigidBody>(
        btRigidBody::btRigidBodyConstructionInfo(body.mass(), nullptr, record->shape.get()));
    record->body->setUserPointer(&record->tag);
    record->tag.owner = &body;
    record->tag.body = record.get();
    body.world_ = this;
    body.record_ = record.get();
    bodies_.push_back(std::move(record));
    watch_.Invalidate();
    // The colliders below it move with it from now on.
    for (Collider* c : body.gameObject().GetComponentsInChildren<Collider>()) {
        // Does nothing for colliders that are not registered yet. One that sits below a nearer
        // body goes back to that body, since Attach stops at the nearest.
        RefreshCollider(*c);
    }
}

void PhysicsWorld::RemoveBody(Rigidbody& body) {
    BodyRecord* record = body.record_;
    if (!record)
        return;
    // The joints stay registered but lose their captured frames, so their zero angle is taken
    // afresh when a constraint is built again.
    DropJointsOf(*record, false);
    std::vector<ColliderRecord*> affected;
    for (auto& c : colliders_) {
        // Solid parts are found through body, triggers through the owner in their tag. They are
        // gathered first because Detach clears body.
        if (c->body == record || c->tag.owner == &body)
            affected.push_back(c.get());
    }
    for (ColliderRecord* c : affected)
        Detach(*c);
    if (record->inWorld)
        world_.removeRigidBody(record->body.get());
    body.world_ = nullptr;
    body.record_ = nullptr;
    EraseRecord(bodies_, record);
    watch_.Invalidate();
    // Attaching waits until the body's record is gone, or the search would find this same body
    // again. The colliders now join a body further up or become static.
    for (ColliderRecord* c : affected)
        Attach(*c);
}

void PhysicsWorld::RefreshBody(Rigidbody& body) {
    if (body.record_)
        body.record_->dirty = true;
}

// Hands a velocity set on the component to Bullet at once and wakes the body, as a sleeping one
// would not move. A kinematic body is left out: its velocity follows from how its transform moves.
void PhysicsWorld::PushVelocity(Rigidbody& body) {
    BodyRecord* record = body.record_;
    if (!record || body.isKinematic())
        return;
    record->body->setLinearVelocity(ToBullet(body.velocity_));
    record->body->setAngularVelocity(ToBullet(body.angularVelocity_));
    record->body->activate(true);
}

bool PhysicsWorld::IsSleeping(const Rigidbody& body) const {
    const BodyRecord* record = body.record_;
    // A dirty body counts as awake, since its coming rebuild activates it.
    return record && record->inWorld && !record->dirty && !record->body->isActive();
}

void PhysicsWorld::RebuildBody(BodyRecord& record) {
    // Constraints hold references to the Bullet body, so they go before it is taken out. Their
    // frames are kept, which preserves the joint's zero angle, and FlushBodies builds them again
    // after the bodies.
    DropJointsOf(record, true);
    if (record.inWorld)
        world_.removeRigidBody(record.body.get());
    btVector3 inertia(0, 0, 0);
    // The shape comes first because the properties need its inertia and sweep radius.
    BuildBodyShape(record, inertia);
    ApplyBodyProperties(record, inertia);
    const Transform& t = record.component->transform();
    // Bullet places a body by its centre of mass, the engine by its transform; comOffset leads
    // from one to the other and WriteBackBodies undoes it. An unrotated object at x = 2 with a
    // single collider centred at 0.5 gives a Bullet body at x = 2.5.
    const btTransform pose = ObjectPose(t) * record.comOffset;
    record.body->setWorldTransform(pose);
    // Bullet derives a kinematic body's velocity from the gap between these two poses. Setting
    // both keeps a rebuild from looking like motion.
    record.body->setInterpolationWorldTransform(pose);
    record.syncedVersion = t.Version();
    record.layer = record.component->gameObject().layer();
    // Comes after the properties: on adding, Bullet reads the flags to tell static bodies from
    // others and to decide whether to impose the world's gravity.
    world_.addRigidBody(record.body.get(), Group(record.layer),
                        static_cast<int>(settings_.CollisionMask(record.layer)));
    record.inWorld = true;
    record.dirty = false;
}

void PhysicsWorld::BuildBodyShape(BodyRecord& record, btVector3& inertia) {
    const float mass = record.component->mass();
    const btTransform toObject = ObjectPose(record.component->transform()).inverse();
    record.partPoses.clear();
    record.scale = AbsScale(record.component->transform());
    record.sweepRadius = 0.0f;
    for (Collider* part : record.parts) {
        const Vector3 scale = AbsScale(part->transform());
        // Poses are stored relative to the body's object, so PartsMoved can tell a part that
        // shifted on its body from a body that moved as a whole.
        record.partPoses.push_back(
            {toObject * ColliderPose(*part), scale, part->transform().Version()});
        const float r = ShapeFactory::SmallestHalfExtent(part->Shape(), scale);
        // Keeps the smallest half extent among the parts; a list of size 1 marks the first part,
        // which has nothing to be compared with. The swept tests take it as the body's thickness.
        record.sweepRadius = record.partPoses.size() == 1 ? r : std::min(record.sweepRadius, r);
    }
    std::unique_ptr<btCollisionShape> shape;
    std::vector<std::unique_ptr<btCollisionShape>> children;
    // A lone collider is used without a compound, so Bullet sees its real shape type and a sphere
    // gets the exact test against boxes. Its centre is the centre of mass, so its local pose
    // serves as the offset.
    if (record.parts.size() == 1) {
        auto convex = ShapeFactory::Create(record.parts[0]->Shape(), record.partPoses[0].scale);
        convex->calculateLocalInertia(mass, inertia);
        record.comOffset = record.partPoses[0].local;
        shape = std::move(convex);
    } else {
        auto compound = std::make_unique<btCompoundShape>();
        std::vector<btScalar> masses;
        float volume = 0.0f;
        for (size_t i = 0; i < record.parts.size(); ++i) {
            const ColliderShape geometry = record.parts[i]->Shape();
            auto child = ShapeFactory::Create(geometry, record.partPoses[i].scale);
            compound->addChildShape(record.partPoses[i].local, child.get());
            masses.push_back(ShapeFactory::Volume(geometry, record.partPoses[i].scale));
            volume += masses.back();
            children.push_back(std::move(child));
        }
        record.comOffset = btTransform::getIdentity();
        // Fallback for a body without colliders: the inertia of a solid sphere of radius 1, so
        // mass 2 gives 0.8 about each axis. It keeps such a body able to turn.
        inertia = btVector3(1, 1, 1) * (0.4f * mass);
        if (!masses.empty()) {
            // Shares the mass out by volume, as if the parts had equal density: volumes 1 and 3
            // with mass 2 become masses 0.5 and 1.5.
            for (btScalar& m : masses)
                m *= mass / volume;
            btTransform principal;
            // Bullet expects the centre of mass at the shape's origin and a diagonal inertia. This
            // finds the frame where both hold; the children are then moved into it, and the frame
            // becomes the offset back to the object.
            compound->calculatePrincipalAxisTransform(masses.data(), principal, inertia);
            for (int i = 0; i < compound->getNumChildShapes(); ++i) {
                compound->updateChildTransform(
                    i, principal.inverse() * compound->getChildTransform(i), false);
            }
            // The child updates above were told not to recompute the bounds, so it is done once
            // here for the whole compound.
            compound->recalculateLocalAabb();
            record.comOffset = principal;
        }
        shape = std::move(compound);
    }
    // The body must point at the new shape before the old one goes.
    record.body->setCollisionShape(shape.get());
    record.shape = std::move(shape);
    // A compound does not own its children, so the record keeps them. They are replaced after the
    // shape, so the old compound is gone before the children it points at; for a lone collider the
    // new list is empty.
    record.childShapes = std::move(children);
}

void PhysicsWorld::ApplyBodyProperties(BodyRecord& record, const btVector3& inertia) {
    const Rigidbody& rb = *record.component;
    btRigidBody& body = *record.body;
    const bool kinematic = rb.isKinematic();
    const btVector3 zero(0, 0, 0);
    // Zero mass makes a body immovable for the solver, but Bullet then also flags it as static.
    // The flags are therefore set after this call, to turn a kinematic body from static into
    // kinematic.
    body.setMassProps(kinematic ? 0.0f : rb.mass(), kinematic ? zero : inertia);
    const int cleared = body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                                     btCollisionObject::CF_STATIC_OBJECT);
    body.setCollisionFlags(kinematic ? cleared | btCollisionObject::CF_KINEMATIC_OBJECT : cleared);
    body.updateInertiaTensor();
    body.setLinearVelocity(kinematic ? zero : ToBullet(rb.velocity_));
    body.setAngularVelocity(kinematic ? zero : ToBullet(rb.angularVelocity_));
    // Without this flag Bullet would give the body the world's gravity when it is added, whatever
    // useGravity says. setGravity turns the acceleration into a force by the body's mass, so the
    // mass has to be set before it.
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(rb.useGravity() && !kinematic ? ToBullet(settings_.gravity) : zero);
    body.setDamping(BulletDamping(rb.drag(), dt_), BulletDamping(rb.angularDrag(), dt_));
    // A body at rest falls asleep (Bullet's thresholds) and is woken by a touch from a moving
    // body, a write that moves its transform, a velocity or a force. A sleeping kinematic body
    // costs the step nothing; moved, it wakes and pushes what it meets.
    body.forceActivationState(ACTIVE_TAG);
    body.activate(true);
    // A Bullet body has one friction and one bounciness, so the first part's material stands for
    // the whole body, and a default one if there are no parts.
    const PhysicMaterial material =
        record.parts.empty() ? PhysicMaterial{} : record.parts.front()->material();
    body.setFriction(material.friction);
    body.setRestitution(material.bounciness);
    const bool continuous = rb.collisionDetectionMode() != CollisionDetectionMode::Discrete;
    // The swept test starts once a step's motion exceeds the threshold, and a threshold of zero
    // turns it off. With a smallest half extent of 0.5, motion beyond 0.25 is swept with a sphere
    // of radius 0.45.
    body.setCcdMotionThreshold(continuous ? 0.5f * record.sweepRadius : 0.0f);
    body.setCcdSweptSphereRadius(continuous ? 0.9f * record.sweepRadius : 0.0f);
    body.clearForces();
    record.tag.dynamic = !kinematic;
}

// ---- joints ----

void PhysicsWorld::AddJoint(HingeJoint& joint) {
    // Only registers the joint. FlushBodies builds the constraint in a later step, when the bodies
    // it needs are ready.
    if (joint.record_ || !joint.isActiveAndEnabled())
        return;
    auto record = std::make_unique<JointRecord>();
    record->component = &joint;
    joint.world_ = this;
    joint.record_ = record.get();
    joints_.push_back(std::move(record));
}

void PhysicsWorld::RemoveJoint(HingeJoint& joint) {
    JointRecord* record = joint.record_;
    if (!record)
        return;
    if (record->constraint)
        world_.removeConstraint(record->constraint.get());
    joint.world_ = nullptr;
    joint.record_ = nullptr;
    EraseRecord(joints_, record);
}

// Takes the constraints of a body out but leaves the joints registered, so FlushBodies tries to
// build them again. With keepFrames the old zero angle survives; without it the next build
// captures a new one.
void PhysicsWorld::DropJointsOf(const BodyRecord& body, bool keepFrames) {
    for (auto& joint : joints_) {
        if (joint->a != &body && joint->b != &body)
            continue;
        if (joint->constraint)
            world_.removeConstraint(joint->constraint.get());
        joint->constraint.reset();
        joint->a = nullptr;
        joint->b = nullptr;
        if (!keepFrames)
            joint->captured = false;
    }
}

// Builds the constraint once its bodies are in the world. The frames are taken in the pose
// of the first build, so rebuilding after a shape change keeps the angle's zero.
void PhysicsWorld::BuildJoint(JointRecord& record) {
    const HingeJoint& joint = *record.component;
    Rigidbody* own = joint.GetComponent<Rigidbody>();
    Rigidbody* other = joint.connectedBody.get();
    // Leaves the joint without a constraint when its own body is missing, unregistered or waiting
    // for a rebuild. This is no error: FlushBodies asks again in every step.
    if (!own || !own->record_ || own->record_->dirty || other == own)
        return;
    // No connected body means the joint hangs on the world, while a connected body that is not
    // ready means waiting.
    BodyRecord* b = other ? other->record_ : nullptr;
    if (other && (!b || b->dirty))
        return;
    BodyRecord* a = own->record_;
    if (!record.captured) {
        const float length = glm::length(joint.axis);
        // An axis too short to normalise would divide by nearly zero, so kRight takes its place.
        const btVector3 z = ToBullet(length > 1e-6f ? joint.axis / length : kRight);
        btVector3 x, y;
        btPlaneSpace1(z, x, y);
        // btMatrix3x3 takes its values row by row, so this order makes x, y and z the columns.
        // Bullet's hinge turns about the frame's z, which is why the axis goes into column 2;
        // HingeRate and DriveJoints read it from there.
        const btMatrix3x3 basis(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
        // ObjectPose has no scale, so the anchor is scaled here: an anchor at x = 1 on an object
        // scaled by 2 lies 2 units from its origin.
        record.frameA = btTransform(basis, ToBullet(joint.anchor * own->transform().lossyScale()));
        const btTransform world = ObjectPose(own->transform()) * record.frameA;
        // The same place and axes as seen from the other body, or in world space if there is none.
        // Both frames describe one pose now, so the hinge angle starts at zero.
        record.frameB = other ? ObjectPose(other->transform()).inverse() * world : world;
        record.captured = true;
    }
    btRigidBody& bodyB = b ? *b->body : btTypedConstraint::getFixedBody();
    // Captured frames are relative to the objects, while Bullet wants them relative to the centres
    // of mass. Converting at each build lets comOffset change with the shape without moving the
    // hinge.
    const btTransform frameB = b ? b->comOffset.inverse() * record.frameB : record.frameB;
    record.constraint = std::make_unique<btHingeConstraint>(
        *a->body, bodyB, a->comOffset.inverse() * record.frameA, frameB, false);
    // The second argument turns off collisions between the two joined bodies, which often overlap
    // at the pivot.
    world_.addConstraint(record.constraint.get(), true);
    record.a = a;
    record.b = b;
}

// Speed of body A relative to body B about the hinge axis, in radians per second. It has the sign
// of Bullet's hinge angle, which grows as A turns ahead of B; the spring in DriveJoints depends on
// that.
float PhysicsWorld::HingeRate(const JointRecord& record) const {
    const btHingeConstraint& h = *record.constraint;
    const btVector3 axis =
        h.getRigidBodyA().getWorldTransform().getBasis() * h.getAFrame().getBasis().getColumn(2);
    return axis.dot(h.getRigidBodyA().getAngularVelocity() -
                    h.getRigidBodyB().getAngularVelocity());
}

// Degrees from the pose in which the frames were captured. Reads zero while no constraint exists,
// as between adding the joint and the next step.
float PhysicsWorld::HingeAngle(const HingeJoint& joint) {
    const JointRecord* record = joint.record_;
    if (!record || !record->constraint)
        return 0.0f;
    return btDegrees(record->constraint->getHingeAngle());
}

float PhysicsWorld::HingeVelocity(const HingeJoint& joint) {
    const JointRecord* record = joint.record_;
    if (!record || !record->constraint)
        return 0.0f;
    return btDegrees(HingeRate(*record));
}

// The spring acts through the hinge's motor: each step the motor aims at the angular speed an
// implicit (backward Euler) spring-damper would reach, with no more impulse than that spring
// would give. Stiff springs therefore neither explode nor overshoot.
void PhysicsWorld::DriveJoints(float dt) {
    for (auto& record : joints_) {
        if (!record->constraint)
            continue;
        const HingeJoint& joint = *record->component;
        btHingeConstraint& h = *record->constraint;
        if (joint.useLimits) {
            h.setLimit(btRadians(joint.limits.min), btRadians(joint.limits.max));
        } else {
            // A lower limit above the upper one is how a Bullet hinge is told to turn freely.
            h.setLimit(1.0f, -1.0f);
        }
        const btVector3 axis = h.getRigidBodyA().getWorldTransform().getBasis() *
                               h.getAFrame().getBasis().getColumn(2);
        // How easily the pair turns about the axis: the sum of both bodies' inverse inertias
        // there. A kinematic or fixed body adds zero.
        const float inverseInertia = axis.dot(h.getRigidBodyA().getInvInertiaTensorWorld() * axis) +
                                     axis.dot(h.getRigidBodyB().getInvInertiaTensorWorld() * axis);
        // If neither body can turn there is nothing to drive, and the impulse below would divide
        // by zero. Clearing driven makes the next driven step count as a change, which wakes the
        // bodies.
        if (!joint.useSpring || inverseInertia <= SIMD_EPSILON) {
            h.enableAngularMotor(false, 0.0f, 0.0f);
            record->driven = false;
            continue;
        }
        const float k = joint.spring.spring;
        const float c = joint.spring.damper;
        // Wrapped to at most half a turn, so the spring pulls the short way round: from -170 to
        // 170 degrees the difference of 340 becomes -20.
        const float error =
            btNormalizeAngle(btRadians(joint.spring.targetPosition) - h.getHingeAngle());
        const float rate = HingeRate(*record);
        // Solves w = rate + dt * inverseInertia * (k * (error - dt * w) - c * w) for the new speed
        // w. From rest with dt 0.01, inverse inertia 1, k 100, c 10 and error 0.5 this is 0.5 /
        // 1.11, about 0.45, where an explicit spring without the divisor would give 0.5.
        const float target =
            (rate + dt * inverseInertia * k * error) / (1.0f + dt * inverseInertia * (c + k * dt));
        // The last argument caps the motor's impulse. A change of speed divided by the inverse
        // inertia is just the impulse that causes it, so a blocked hinge is not pushed harder than
        // the spring would push.
        h.enableAngularMotor(true, target, std::abs(target - rate) / inverseInertia);
        // A bat resting on its spring may sleep; a new target, spring or limit wakes it so it
        // moves in this very step. A body that shares its island (a ball lying on the bat)
        // keeps it awake, so the two never fall asleep together.
        if (DriveChanged(*record) || SharesIsland(*record->a)) {
            record->a->body->activate(true);
            if (record->b)
                record->b->body->activate(true);
        }
    }
}

// Compares the spring and limits with those of the last driven step and stores the new ones, so a
// second call in the same step would report no change. The caller tests it first in its condition
// so that it runs for every driven joint.
bool PhysicsWorld::DriveChanged(JointRecord& record) {
    const HingeJoint& joint = *record.component;
    const JointSpring& s = joint.spring;
    const JointLimits& l = joint.limits;
    const bool changed = !record.driven || s.spring != record.spring.spring ||
                         s.damper != record.spring.damper ||
                         s.targetPosition != record.spring.targetPosition ||
                         l.min != record.limits.min || l.max != record.limits.max;
    record.driven = true;
    record.spring = s;
    record.limits = l;
    return changed;
}

bool PhysicsWorld::SharesIsland(const BodyRecord& record) const {
    // The tags are left over from the previous simulation, as this runs before the new one. A
    // negative tag means the body belongs to no island.
    const int island = record.body->getIslandTag();
    return island >= 0 && std::ranges::any_of(bodies_, [&](const auto& other) {
               return other.get() != &record && other->inWorld &&
                      other->body->getIslandTag() == island;
           });
}

// ---- the step ----

void PhysicsWorld::Step(float dt, const std::vector<Transform*>& moved) {
    // The damping values are computed for one step length, so a different one means setting up
    // every body again.
    if (dt != dt_) {
        dt_ = dt;
        for (auto& body : bodies_)
            body->dirty = true;
    }
    const PoseWatch::Affected affected = watch_.Collect(moved, bodies_, colliders_);
    // SyncBodies marks bodies whose parts, scale or layer changed, and so has to run before the
    // rebuild in FlushBodies.
    SyncBodies(affected);
    FlushBodies();
    SyncColliders(affected.colliders);
    for (auto& record : bodies_) {
        Rigidbody& rb = *record->component;
        // Forces are added after the rebuild, which clears whatever Bullet had gathered. The
        // pending sum is then reset, so a force acts for one step.
        if (rb.pendingForce_ != Vector3(0.0f)) {
            record->body->applyCentralForce(ToBullet(rb.pendingForce_));
            record->body->activate(true);
        }
        rb.pendingForce_ = Vector3(0.0f);
        // The state before the step is kept because the solver overwrites it. The impact
        // velocities, the trigger sweeps and the swept bounce are worked out from it.
        record->preStep = record->body->getWorldTransform();
        record->preVelocity = record->body->getLinearVelocity();
    }
    DriveJoints(dt);
    // Zero substeps makes Bullet simulate exactly one step of length dt, without its own time
    // accumulator or interpolation.
    world_.stepSimulation(dt, 0, dt);
    // Has to come before the write-back, so that the corrected velocity reaches the Rigidbody in
    // the same step.
    BounceSweptStops();
    WriteBackBodies();
    contacts_.BeginStep();
    CollectContacts();
    CollectOverlaps();
    SweepTriggers();
    contacts_.EndStep();
    KeepKinematicContactsAwake();
}

void PhysicsWorld::FlushBodies() {
    // Bodies are finished before any joint is tried: a rebuild drops the constraints of its body,
    // and BuildJoint refuses bodies that are still dirty.
    for (auto& body : bodies_) {
        if (body->dirty)
            RebuildBody(*body);
    }
    for (auto& joint : joints_) {
        if (!joint->constraint)
            BuildJoint(*joint);
    }
}

// A body touching a kinematic one stays awake, asleep or not the kinematic body: resting on a
// drop target or against a moving part it keeps settling, as next to a part that never sleeps.
// Read right after the step: the contact handlers may then remove a collider, and the contacts
// Bullet predicted for fast bodies keep pointing at it until the next step.
void PhysicsWorld::KeepKinematicContactsAwake() {
    const int manifolds = dispatcher_.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold& m = *dispatcher_.getManifoldByIndexInternal(i);
        const btCollisionObject* a = m.getBody0();
        const btCollisionObject* b = m.getBody1();
        // Triggers have no contact response and so keep nothing awake. The manifold hands out
        // const objects, hence the cast.
        if (a->isKinematicObject() && a->hasContactResponse() && !b->isStaticOrKinematicObject())
            const_cast<btCollisionObject*>(b)->activate();
        if (b->isKinematicObject() && b->hasContactResponse() && !a->isStaticOrKinematicObject())
            const_cast<btCollisionObject*>(a)->activate();
    }
}

// A moved transform teleports a dynamic body (keeping its velocity) and moves a kinematic one
// (which then pushes what it meets).
void PhysicsWorld::SyncBodies(const PoseWatch::Affected& moved) {
    for (BodyRecord* record : moved.bodies) {
        // The rebuild reads the transform anyway, so there is nothing to carry over here.
        if (record->dirty)
            continue;
        const Rigidbody& rb = *record->component;
        // Moved as a whole, a body carries its parts along, unless it was scaled.
        const bool reshaped =
            record->reshapePass == record->watchPass ||
            glm::length(AbsScale(rb.transform()) - record->scale) > kPoseTolerance;
        if (rb.gameObject().layer() != record->layer || (reshaped && PartsMoved(*record))) {
            record->dirty = true;
            continue;
        }
        const Transform& t = rb.transform();
        const uint64_t version = t.Version();
        if (version == record->syncedVersion)
            continue;
        record->syncedVersion = version;
        btRigidBody& body = *record->body;
        const btTransform target = ObjectPose(t) * record->comOffset;
        // A kinematic body moved by up to 2 units keeps its old interpolation pose, and Bullet
        // turns the gap into velocity: 0.05 units in a step of 0.01 s push with 5 units per
        // second. A dynamic body or a longer jump gets both poses, so no velocity comes of it.
        const bool placed = !rb.isKinematic() ||
                            (target.getOrigin() - body.getWorldTransform().getOrigin()).length() >
                                kTeleportDistance;
        // A write that leaves the pose where it was (a part put back on its pivot) lets a
        // sleeping body sleep on.
        const bool movedIt = PoseChanged(target, body.getWorldTransform());
        body.setWorldTransform(target);
        if (placed)
            body.setInterpolationWorldTransform(target);
        if (movedIt)
            body.activate(true);
    }
}

// Tells whether a part changed its pose or scale relative to the body. Needs partPoses to match
// parts one to one, which holds while the body is not dirty. Versions are noted even when nothing
// relevant changed, so the same write is not compared twice.
bool PhysicsWorld::PartsMoved(BodyRecord& record) {
    const btTransform toObject = ObjectPose(record.component->transform()).inverse();
    for (size_t i = 0; i < record.parts.size(); ++i) {
        const Collider& part = *record.parts[i];
        BodyRecord::PartPose& pose = record.partPoses[i];
        const uint64_t version = part.transform().Version();
        if (version == pose.version)
            continue;
        pose.version = version;
        if (PoseChanged(toObject * ColliderPose(part), pose.local) ||
            glm::length(AbsScale(part.transform()) - pose.scale) > kPoseTolerance) {
            return true;
        }
    }
    return false;
}

void PhysicsWorld::SyncColliders(const std::vector<ColliderRecord*>& moved) {
    for (ColliderRecord* record : moved) {
        // Solid parts of a body have no object of their own; SyncBodies looks after them.
        if (!record->bulletObject)
            continue;
        const Collider& c = *record->component;
        if (c.gameObject().layer() != record->layer) {
            record->layer = c.gameObject().layer();
            world_.removeCollisionObject(record->bulletObject.get());
            AddToWorld(*record->bulletObject, record->layer);
        }
        const uint64_t version = c.transform().Version();
        if (version == record->syncedVersion)
            continue;
        record->syncedVersion = version;
        // The scale is built into the shape, so a new scale needs a new shape. Attach makes it and
        // also takes over the new pose.
        if (glm::length(AbsScale(c.transform()) - record->scale) > kPoseTolerance) {
            Detach(*record);
            Attach(*record);
            continue;
        }
        MoveStandalone(*record->bulletObject, ColliderPose(c));
    }
}

// The broadphase is told only when the bounds changed: a sphere spinning on the spot (a coin)
// keeps its place in the tree of resting objects.
void PhysicsWorld::MoveStandalone(btCollisionObject& object, const btTransform& pose) {
    const btCollisionShape& shape = *object.getCollisionShape();
    btVector3 oldMin, oldMax, newMin, newMax;
    // The old bounds must be read before the pose is overwritten.
    shape.getAabb(object.getWorldTransform(), oldMin, oldMax);
    shape.getAabb(pose, newMin, newMax);
    object.setWorldTransform(pose);
    if (newMin != oldMin || newMax != oldMax)
        world_.updateSingleAabb(&object);
}

void PhysicsWorld::WriteBackBodies() {
    for (auto& record : bodies_) {
        Rigidbody& rb = *record->component;
        // For a kinematic body the transform is the source of the pose, so nothing is written back
        // to it.
        if (rb.isKinematic())
            continue;
        const btRigidBody& body = *record->body;
        // A sleeping body does not move: its pose was written in the step it fell asleep.
        const bool asleep = !body.isActive();
        if (asleep && record->writtenAsleep)
            continue;
        record->writtenAsleep = asleep;
        const btTransform pose = body.getWorldTransform() * record->comOffset.inverse();
        Transform& t = rb.transform();
        t.SetPosition(FromBullet(pose.getOrigin()));
        t.SetRotation(FromBullet(pose.getRotation()));
        rb.velocity_ = FromBullet(body.getLinearVelocity());
        rb.angularVelocity_ = FromBullet(body.getAngularVelocity());
        // The writes above raise the transform's version. Noting it here keeps the next SyncBodies
        // from taking the simulation's own motion for a teleport.
        record->syncedVersion = t.Version();
    }
}

// Finds the collider behind a contact. A standalone object's tag names it directly; for a body the
// child index is the index into parts. With a single part, or an index out of range, the first
// part answers. A body without parts gives null.
Collider* PhysicsWorld::ColliderOf(const ObjectTag& tag, int part) const {
    if (tag.collider)
        return tag.collider->component;
    if (!tag.body || tag.body->parts.empty())
        return nullptr;
    const auto& parts = tag.body->parts;
    const bool inRange = part >= 0 && static_cast<size_t>(part) < parts.size();
    return parts.size() > 1 && inRange ? parts[static_cast<size_t>(part)] : parts.front();
}

void PhysicsWorld::CollectContacts() {
    const int manifolds = dispatcher_.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold& m = *dispatcher_.getManifoldByIndexInternal(i);
        const ObjectTag* t0 = CollisionFilter::TagOf(m.getBody0());
        const ObjectTag* t1 = CollisionFilter::TagOf(m.getBody1());
        if (!t0 || !t1 || t0->trigger || t1->trigger)
            continue;
        // Velocities from before the step, because the solver has already changed the current ones
        // and the speed of the impact would be lost. Objects without a body count as still.
        const btVector3 v0 = t0->body ? t0->body->preVelocity : btVector3(0, 0, 0);
        const btVector3 v1 = t1->body ? t1->body->preVelocity : btVector3(0, 0, 0);
        for (int j = 0; j < m.getNumContacts(); ++j) {
            const btManifoldPoint& p = m.getContactPoint(j);
            // Bullet also keeps points for surfaces that are near but apart; those beyond the
            // tracker's distance are not contacts.
            if (p.getDistance() > ContactTracker::kKeepDistance)
                continue;
            Collider* c0 = ColliderOf(*t0, p.m_index0);
            Collider* c1 = ColliderOf(*t1, p.m_index1);
            if (!c0 || !c1)
                continue;
            ContactPoint point;
            point.point = FromBullet((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
            // Bullet's normal lies on the second object and points towards the first, here from c1
            // to c0.
            point.normal = FromBullet(p.m_normalWorldOnB);
            point.separation = p.getDistance();
            point.thisCollider = c0;
            point.otherCollider = c1;
            // The last argument is the second object's velocity as seen from the first: if the
            // first moves at (0, 0, -5) towards a still wall, it is (0, 0, 5).
            contacts_.AddContact(*c0, *c1, point, FromBullet(v1 - v0));
        }
    }
}

// Trigger pairs get a fresh overlap test each step: the persistent contact points Bullet keeps
// for them come and go while a shape slides through, which would report one pass many times.
void PhysicsWorld::CollectOverlaps() {
    struct Overlaps : btCollisionWorld::ContactResultCallback {
        const PhysicsWorld* world = nullptr;
        ContactTracker* contacts = nullptr;
        btScalar addSingleResult(btManifoldPoint& p, const btCollisionObjectWrapper* w0, int,
                                 int index0, const btCollisionObjectWrapper* w1, int,
                                 int index1) override {
            const ObjectTag* t0 = CollisionFilter::TagOf(w0->getCollisionObject());
            const ObjectTag* t1 = CollisionFilter::TagOf(w1->getCollisionObject());
            Collider* c0 = t0 ? world->ColliderOf(*t0, index0) : nullptr;
            Collider* c1 = t1 ? world->ColliderOf(*t1, index1) : nullptr;
            if (c0 && c1)
                contacts->AddOverlap(*c0, *c1, p.getDistance());
            return 0;
        }
    };
    Overlaps overlaps;
    overlaps.world = this;
    overlaps.contacts = &contacts_;
    // The cache holds only pairs whose bounds overlap and that passed the filter, so the exact
    // shape test runs for few of them.
    const btBroadphasePairArray& pairs = world_.getPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        auto* o0 = static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
        auto* o1 = static_cast<btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
        const ObjectTag* t0 = CollisionFilter::TagOf(o0);
        const ObjectTag* t1 = CollisionFilter::TagOf(o1);
        if (t0 && t1 && (t0->trigger || t1->trigger))
            world_.contactPairTest(o0, o1, overlaps);
    }
}

// A fast body can pass a thin trigger between two steps; sweeping its shapes along the step's
// motion finds every trigger it went through.
void PhysicsWorld::SweepTriggers() {
    for (auto& record : bodies_) {
        if (!record->tag.dynamic || record->parts.empty() ||
            record->component->collisionDetectionMode() == CollisionDetectionMode::Discrete) {
            continue;
        }
        const btVector3 motion =
            record->body->getWorldTransform().getOrigin() - record->preStep.getOrigin();
        // After a move no longer than the smallest half extent, the start and end poses still
        // overlap, so the plain overlap test is enough. With a half extent of 0.5, a move of 0.4
        // is skipped and one of 3 is swept.
        if (motion.length() <= record->sweepRadius)
            continue;
        for (size_t i = 0; i < record->parts.size(); ++i)
            SweepBodyPart(*record, i);
    }
}

void PhysicsWorld::SweepBodyPart(BodyRecord& record, size_t part) {
    const btConvexShape* shape = nullptr;
    btTransform local = btTransform::getIdentity();
    // Mirrors BuildBodyShape: one part means the bare shape, several mean a compound with its
    // children in the order of parts. The casts need every shape from ShapeFactory to be convex.
    if (record.parts.size() == 1) {
        shape = static_cast<const btConvexShape*>(record.shape.get());
    } else {
        auto* compound = static_cast<btCompoundShape*>(record.shape.get());
        shape = static_cast<const btConvexShape*>(compound->getChildShape(static_cast<int>(part)));
        local = compound->getChildTransform(static_cast<int>(part));
    }
    TriggerSweep sweep;
    sweep.self = &record.tag;
    sweep.m_collisionFilterGroup = Group(record.layer);
    sweep.m_collisionFilterMask = static_cast<int>(settings_.CollisionMask(record.layer));
    // The part's place within the compound applies at both ends, so the sweep follows the part and
    // not the centre of mass.
    world_.convexSweepTest(shape, record.preStep * local, record.body->getWorldTransform() * local,
                           sweep);
    for (const ObjectTag* hit : sweep.hits) {
        // A trigger's tag names its collider directly, so the index does not matter. The distance
        // of zero reports the pass as a touch, even if the shapes are apart again by now.
        if (Collider* trigger = ColliderOf(*hit, 0))
            contacts_.AddOverlap(*record.parts[part], *trigger, 0.0f);
    }
}

// Bullet's swept stop halts a fast ball at the first solid surface on its way with its velocity
// unchanged, and the contact of the next step then gives back only part of the bounce (none at
// all at the table's speeds). The stop bounces here instead: the velocity into the surface is
// reflected with the two materials' combined bounciness, as a slow ball's contact would do.
void PhysicsWorld::BounceSweptStops() {
    for (auto& record : bodies_) {
        // The sweep below takes a single convex shape, so bodies with several parts are left to
        // Bullet's own handling.
        if (!record->tag.dynamic || record->parts.size() != 1 ||
            record->component->collisionDetectionMode() == CollisionDetectionMode::Discrete) {
            continue;
        }
        btRigidBody& body = *record->body;
        const btVector3 planned = record->preVelocity * dt_;
        const btScalar length = planned.length();
        // Below the threshold Bullet does not sweep the body, so it cannot have been stopped that
        // way.
        if (length <= body.getCcdMotionThreshold())
            continue;
        const btVector3 moved = body.getWorldTransform().getOrigin() - record->preStep.getOrigin();
        // At 20 units per second and dt 0.01 the plan is 0.2 units, so a body that got less than
        // 0.19 far counts as stopped.
        if (moved.length() >= kSweptStopShare * length)
            continue;
        SolidSweep sweep;
        sweep.self = &record->tag;
        sweep.m_collisionFilterGroup = Group(record->layer);
        sweep.m_collisionFilterMask = static_cast<int>(settings_.CollisionMask(record->layer));
        btTransform to = record->preStep;
        to.setOrigin(record->preStep.getOrigin() + planned);
        // Bullet does not report what stopped the body, so the planned path is swept again from
        // the pose before the step. If nothing solid lies on it, something else slowed the body
        // and its velocity stays.
        world_.convexSweepTest(static_cast<const btConvexShape*>(record->shape.get()),
                               record->preStep, to, sweep);
        if (!sweep.hasHit())
            continue;
        // The surface's normal on the side the ball came from.
        btVector3 normal = sweep.m_hitNormalWorld.normalized();
        if (record->preVelocity.dot(normal) > 0)
            normal = -normal;
        const btScalar bounce = AverageRestitution(&body, sweep.m_hitCollisionObject);
        // The speed the body should leave the surface with. Arriving at 10 with bounciness 0.8
        // against 0.4, the mean of 0.6 makes it 6.
        const btScalar wanted = -bounce * record->preVelocity.dot(normal);
        const btVector3 v = body.getLinearVelocity();
        const btScalar away = v.dot(normal);
        // Only the missing part along the normal is added, so sliding speed is kept: a body still
        // moving in at -10 gets 16 and leaves at 6. If the solver already gave it that much,
        // nothing is added and it does not bounce twice.
        if (away < wanted)
            body.setLinearVelocity(v + (wanted - away) * normal);
    }
}

}  // namespace platform
