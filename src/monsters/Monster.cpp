/*
 * Carries a monster through its life: Gen activates it and starts the virtual Generate sequence,
 * whose base part hides it and refills its hit points. Subclasses then add the spawn effect and
 * their movement. Each ball hit lowers curHp and ends either in the virtual HitAnimation or in
 * death. Death and switch-off both stop the stored sequences first, then share Vanish. Init has to
 * run before Gen, because the collider and animator helpers do nothing while their references are
 * empty.
 */
#include "monsters/Monster.h"

#include "monsters/GroupMonster.h"
#include "monsters/MonsterStats.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/render/ParticleSystem.h"
#include "playfield/TableHub.h"

void Monster::VisitFields(platform::FieldVisitor& v) {
    BoundActor::VisitFields(v);
    v.Field("Body", Body);
    v.Field("SpawnEffect", SpawnEffect);
    v.Field("HitEffect", HitEffect);
    v.Field("DeathEffect", DeathEffect);
    v.Field("SpawnWaitTime", SpawnWaitTime);
    v.Field("IsDie", IsDie);
    v.Field("MoveSpeed", MoveSpeed);
    v.Field("MaxHp", MaxHp);
}

void Monster::Init() {
    myCollider = gameObject().GetComponent<platform::Collider>();
    anim = gameObject().GetComponent<platform::Animator>();
}

void Monster::Gen() {
    gameObject().SetActive(true);
    MonsterStats::CountSpawn();
    platform::Log::Info("Monster::Gen() - {} appears", gameObject().name);
    spawnRoutine = StartSequence(Generate());
}

platform::Sequence Monster::Generate() {
    ShowBody(false);
    SetColliderOn(false);
    IsDie = false;
    curHp = MaxHp;
    SetAnimatorOn(false);
    co_return;
}

platform::Sequence Monster::WaitSpawnEffect() {
    while (Paused())
        co_await platform::NextFrame{};
    Restart(SpawnEffect);
    co_await platform::WaitSeconds{SpawnWaitTime};
    ShowBody(true);
    SetColliderOn(true);
    SetAnimatorOn(true);
    // The second wait holds back whoever awaits this sequence, so movement starts after the
    // monster is visible. With SpawnWaitTime 0.5 the body shows at 0.5 s and the sequence ends at
    // 1.0 s.
    co_await platform::WaitSeconds{SpawnWaitTime};
}

platform::Sequence Monster::RunSpawnEffect() {
    spawnEffectRoutine = WaitSpawnEffect();
    return spawnEffectRoutine;
}

void Monster::SetParent(GroupMonster* _parent) {
    parent = _parent;
}

void Monster::HitAnimationDone() {
    SetState(kStateIdle);
}

void Monster::Hit() {
    Restart(HitEffect);
    MonsterStats::CountHit();
    // With MaxHp 3 the hits leave 2, 1 and 0, and the third one destroys; with the default of 1
    // the first hit already skips the hit animation.
    curHp -= 1;
    if (curHp > 0) {
        hitRoutine = StartSequence(HitAnimation());
        return;
    }
    StopRoutines();
    curHp = 0;
    IsDie = true;
    MonsterStats::CountKill();
    platform::Log::Info("Monster::Hit() - {} destroyed", gameObject().name);
    AddScore();
    Vanish();
}

platform::Sequence Monster::HitAnimation() {
    SetState(kStateHit);
    SetColliderOn(false);
    co_await platform::WaitSeconds{kHitAnimationTime};
}

// Neither the score nor the kill tally changes here, and curHp keeps its value, so IsDie is what
// marks the monster as gone.
void Monster::SetoffMonster() {
    StopRoutines();
    IsDie = true;
    Vanish();
}

// Only Body is hidden; the monster's own object stays active, since Restart ignores an effect that
// is not active.
void Monster::Vanish() {
    SetColliderOn(false);
    ShowBody(false);
    Restart(DeathEffect);
    SetAnimatorOn(false);
    if (DeathEffect)
        DeathEffect->transform().SetEulerAngles({kDeathEffectPitch, 0.0f, 0.0f});
}

void Monster::StopRoutines() {
    // Handles that were never assigned are not valid and are skipped, so this works at any stage
    // of the spawn.
    for (const platform::Sequence* routine :
         {&spawnRoutine, &spawnEffectRoutine, &moveRoutine, &hitRoutine}) {
        if (routine->Valid())
            StopSequence(*routine);
    }
}

int Monster::GetState() const {
    return anim ? anim->GetInteger("State") : kStateIdle;
}

void Monster::SetState(int value) {
    if (anim)
        anim->SetInteger("State", value);
}

bool Monster::Paused() {
    // A scene without a TableHub counts as not paused.
    TableHub* manager = TableHub::Current();
    return manager && manager->Pause;
}

void Monster::SetColliderOn(bool on) {
    if (myCollider)
        myCollider->SetEnabled(on);
}

void Monster::SetAnimatorOn(bool on) {
    if (anim)
        anim->SetEnabled(on);
}

void Monster::ShowBody(bool show) {
    if (Body)
        Body->SetActive(show);
}

// An effect on an inactive object (a monster that never appeared) has nothing to show.
void Monster::Restart(const platform::Ref<platform::ParticleSystem>& effect) {
    if (!effect || !effect->isActiveAndEnabled())
        return;
    effect->Stop();
    effect->Play();
}
