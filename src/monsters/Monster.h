#pragma once

#include "platform/core/Object.h"
#include "platform/core/Sequence.h"
#include "playfield/BoundActor.h"

namespace platform {
class Animator;
class Collider;
class GameObject;
class ParticleSystem;
}  // namespace platform
class GroupMonster;

// A moving table target: it appears with a spawn effect, takes MaxHp ball hits and reports its
// Score when the last one destroys it. The pumpkin and the cat add movement and their own
// reaction to the ball; this base keeps the hit points, the spawn, hit, death and switch-off
// steps, and the "State" animator parameter shared by all monster logic.
class Monster : public BoundActor {
public:
    // Values of the animator's integer parameter "State".
    static constexpr int kStateIdle = 0;
    static constexpr int kStateMove = 1;
    static constexpr int kStateHit = 2;
    // How long the base hit animation keeps the collider off.
    static constexpr float kHitAnimationTime = 1.0f;
    // The death effect always points straight up, whichever way the monster faces.
    static constexpr float kDeathEffectPitch = -90.0f;

    platform::Ref<platform::GameObject> Body;
    platform::Ref<platform::ParticleSystem> SpawnEffect;
    platform::Ref<platform::ParticleSystem> HitEffect;
    platform::Ref<platform::ParticleSystem> DeathEffect;
    float SpawnWaitTime = 0.5f;
    bool IsDie = false;
    float MoveSpeed = 4.0f;
    int MaxHp = 1;

    void VisitFields(platform::FieldVisitor& v) override;

    // Finds the collider and the animator on the monster's own object.
    virtual void Init();
    // Activates the object and starts the spawn.
    void Gen();
    // The spawn; the base part hides the monster and refills its hit points at once.
    virtual platform::Sequence Generate();
    // Called when the animator leaves the hit state.
    virtual void HitAnimationDone();
    virtual platform::Sequence HitAnimation();

    // Waits out a pause, plays the spawn effect, shows the monster SpawnWaitTime later and ends
    // another SpawnWaitTime after that.
    platform::Sequence WaitSpawnEffect();
    void SetParent(GroupMonster* _parent);
    // One ball hit: a hit animation, or death with the score when no hit point is left.
    void Hit();
    // Game over: the monster disappears without score.
    void SetoffMonster();

    int CurHp() const { return curHp; }
    GroupMonster* Parent() const { return parent.get(); }
    platform::Collider* MyCollider() const { return myCollider.get(); }
    platform::Animator* Anim() const { return anim.get(); }
    // The animator's "State", or idle without an animator.
    int GetState() const;
    void SetState(int value);

protected:
    // True while the game manager's pause flag is set.
    static bool Paused();
    void SetColliderOn(bool on);
    void SetAnimatorOn(bool on);
    void ShowBody(bool show);
    // Stops the effect and plays it from its start.
    static void Restart(const platform::Ref<platform::ParticleSystem>& effect);
    // Runs WaitSpawnEffect as a step of the subclass's spawn; kept so that death and
    // switch-off can stop it together with the spawn.
    platform::Sequence RunSpawnEffect();
    // Ends the spawn, movement and hit-animation sequences, so that none of them shows the body
    // or switches the collider back on once the monster is dead. The bounce lock's release is
    // not one of them: it always runs out.
    void StopRoutines();

    platform::Ref<platform::Collider> myCollider;
    int curHp = 0;
    platform::Ref<GroupMonster> parent;
    platform::Ref<platform::Animator> anim;
    platform::Sequence moveRoutine;

private:
    // Hides the body, switches collider and animator off and plays the death effect.
    void Vanish();

    platform::Sequence spawnRoutine;
    platform::Sequence spawnEffectRoutine;
    platform::Sequence hitRoutine;
};
