/*
 * Builds the objects the monster tests share: a ball with a rigid body, pumpkins, cats, routes and
 * a group that ties them together. SetUp extends the table, finishes the ball and then creates the
 * table, leaving it unpaused. Monsters come back inactive and with fixed numbers, so a test must
 * call Init and Gen itself before it can see or hit one. The remaining helpers read or set the
 * ball's motion and tell whether a monster is shown and can be hit.
 */
#include "MonsterFixture.h"

#include "monsters/RegisterMonsterComponents.h"
#include "platform/anim/Animator.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/ParticleSystem.h"

using platform::Vector3;

// The order matters: the base SetUp comes before ballObject is used, the monster components are
// registered before any is made, and the ball has its body and top speed before Create().
void MonsterFixture::SetUp() {
    TableFixture::SetUp();
    RegisterMonsterComponents();
    auto* body = ballObject->AddComponent<platform::Rigidbody>();
    ball = ballObject->AddComponent<Ball>();
    ball->Rig = body;
    ball->MaximumSpeed = 60.0f;
    Create();
    // Past the ready screen, which pauses the table.
    Frames(1);
    manager->Pause = false;
}

// The object is switched off before its first component is added and is returned that way, so the
// monster stays dormant until Gen activates it. The collider is left to the callers, since
// pumpkins and cats use different shapes.
template <typename T>
T* MonsterFixture::MakeMonster(const std::string& name) {
    platform::GameObject* object = engine->CreateObject(name, root);
    object->SetActive(false);
    object->AddComponent<platform::Animator>()->Controller = "Monster";
    T* monster = object->AddComponent<T>();
    monster->Body = engine->CreateObject("Body", object);
    auto effect = [&](const std::string& effectName) {
        auto* system =
            engine->CreateObject(effectName, object)->AddComponent<platform::ParticleSystem>();
        // With no automatic start, an effect that is found playing was started by the monster.
        system->playOnAwake = false;
        system->looping = false;
        return system;
    };
    monster->SpawnEffect = effect("SpawnEffect");
    monster->HitEffect = effect("HitEffect");
    monster->DeathEffect = effect("DeathEffect");
    // The time steps in the tests build on this value: a monster appears after one wait (0.5 s)
    // and walks after two (1 s).
    monster->SpawnWaitTime = 0.5f;
    monster->MaxHp = 3;
    monster->Score = 500;
    return monster;
}

// The spawn point is the start of the first lane, and at 60 frames per second a MoveSpeed of 6
// gives steps of 0.1 units; the tests count on both.
PumpkinMonster* MonsterFixture::MakePumpkin(const std::string& name) {
    PumpkinMonster* pumpkin = MakeMonster<PumpkinMonster>(name);
    pumpkin->gameObject().AddComponent<platform::SphereCollider>();
    pumpkin->SpawnPos = Vector3(-10.0f, 0.0f, 30.0f);
    pumpkin->MoveSpeed = 6.0f;
    return pumpkin;
}

// A cat gets no spawn position here; its path comes from the route passed to MakeWay.
CatMonster* MonsterFixture::MakeCat(const std::string& name) {
    CatMonster* cat = MakeMonster<CatMonster>(name);
    cat->gameObject().AddComponent<platform::BoxCollider>()->SetTrigger(true);
    cat->MoveSpeed = 6.0f;
    return cat;
}

platform::GameObject* MonsterFixture::MakeRoute(const std::string& name,
                                                const std::vector<Vector3>& points) {
    platform::GameObject* route = engine->CreateObject(name, root);
    // Children are created in the order of the points, which makes their order the order of the
    // waypoints. An empty list gives a route without children.
    for (size_t i = 0; i < points.size(); ++i) {
        engine->CreateObject(name + "_" + std::to_string(i), route)
            ->transform()
            .SetPosition(points[i]);
    }
    return route;
}

GroupMonster* MonsterFixture::MakeGroup(const std::vector<CatMonster*>& cats,
                                        const std::vector<PumpkinMonster*>& pumpkins,
                                        const std::vector<platform::GameObject*>& routes) {
    platform::GameObject* object = engine->CreateObject("Group", root);
    // The group stays inactive until its lists and score limits are filled, so that it finds them
    // complete when it is activated.
    object->SetActive(false);
    auto* group = object->AddComponent<GroupMonster>();
    group->Cat.assign(cats.begin(), cats.end());
    group->Pumpkin.assign(pumpkins.begin(), pumpkins.end());
    group->route.assign(routes.begin(), routes.end());
    group->CatGenScore = 1000;
    group->PumpkinGenScore = 2000;
    object->SetActive(true);
    return group;
}

platform::Collision MonsterFixture::Contact() const {
    platform::Collision c;
    c.collider = ballCollider;
    c.gameObject = ballObject;
    c.rigidbody = BallBody();
    return c;
}

platform::Rigidbody* MonsterFixture::BallBody() const {
    return ball->Rig.get();
}

void MonsterFixture::SetBallVelocity(const Vector3& velocity) const {
    BallBody()->SetVelocity(velocity);
}

Vector3 MonsterFixture::BallVelocity() const {
    return BallBody()->velocity();
}

// Looks at the Body child and not at the monster's own object, which stays active after death. A
// monster without a Body counts as hidden.
bool MonsterFixture::Visible(const Monster& monster) {
    return monster.Body && monster.Body->activeSelf();
}

bool MonsterFixture::Hittable(const Monster& monster) {
    return monster.MyCollider() && monster.MyCollider()->enabled();
}
