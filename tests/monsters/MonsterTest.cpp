/*
 * Checks the life of a monster from spawn to death: the timed appearance, the effect of a pause,
 * hits, the fatal hit with its score, switching off halfway, and the hand-over when an animation
 * state ends. Most tests call Gen on the pumpkin prepared in SetUp, let game time pass and then
 * look at visibility, collider, animator and position. The times follow from the fixture's
 * SpawnWaitTime of 0.5 s, so 1.1 s is enough for a monster to be shown and walking.
 */
#include <gtest/gtest.h>

#include "MonsterFixture.h"
#include "monsters/MonsterAnimReset.h"
#include "monsters/MonsterStats.h"
#include "platform/anim/Animator.h"
#include "platform/core/Transform.h"
#include "platform/render/ParticleSystem.h"

using platform::Vector3;

namespace {

// The behaviour every monster shares, shown on a pumpkin (Hit called directly) and on a cat
// (hit through its contact handler).
class MonsterTest : public MonsterFixture {
protected:
    // Stops after Init, so each test decides when the spawn starts and can change settings such as
    // MaxHp or the pause first.
    void SetUp() override {
        MonsterFixture::SetUp();
        pumpkin = MakePumpkin("Pumpkin");
        pumpkin->Init();
    }
    PumpkinMonster* pumpkin = nullptr;
};

TEST_F(MonsterTest, SpawnShowsTheMonsterAfterOneWaitAndMovesItAfterTwo) {
    pumpkin->Gen();
    EXPECT_TRUE(pumpkin->gameObject().activeSelf());
    EXPECT_FALSE(pumpkin->IsDie);
    EXPECT_EQ(pumpkin->CurHp(), 3);
    EXPECT_FALSE(Visible(*pumpkin));
    EXPECT_FALSE(Hittable(*pumpkin));
    EXPECT_FALSE(pumpkin->Anim()->enabled());
    Frames(2);
    EXPECT_TRUE(pumpkin->SpawnEffect->isPlaying());
    // The two frames and this step add up to about 0.48 s, just short of the first wait. The next
    // 0.1 s crosses it at about 0.58 s, still before the walk, and the last 0.5 s ends at about
    // 1.08 s, past the second wait.
    Seconds(0.45f);
    EXPECT_FALSE(Visible(*pumpkin));
    Seconds(0.1f);
    EXPECT_TRUE(Visible(*pumpkin));
    EXPECT_TRUE(Hittable(*pumpkin));
    EXPECT_TRUE(pumpkin->Anim()->enabled());
    EXPECT_FLOAT_EQ(pumpkin->transform().position().z, 30.0f) << "not moving before 2 waits";
    Seconds(0.5f);
    EXPECT_LT(pumpkin->transform().position().z, 30.0f);
}

TEST_F(MonsterTest, PauseBeforeTheSpawnEffectKeepsTheMonsterHidden) {
    manager->Pause = true;
    pumpkin->Gen();
    // Six times the spawn wait, so a wait that ran on during the pause would have shown the
    // monster by now.
    Seconds(3.0f);
    EXPECT_FALSE(Visible(*pumpkin));
    EXPECT_FALSE(pumpkin->SpawnEffect->isPlaying());
    manager->Pause = false;
    Frames(1);
    EXPECT_TRUE(pumpkin->SpawnEffect->isPlaying());
    // The wait is counted from the effect, which started one frame ago, and not from Gen.
    Seconds(0.55f);
    EXPECT_TRUE(Visible(*pumpkin));
}

TEST_F(MonsterTest, ThreeHitsWithMaxHpThreeScoreOnce) {
    // The counters are shared by all monsters and keep their values between tests, so the checks
    // compare differences from this snapshot and not absolute numbers.
    const MonsterStats::Counts counted = MonsterStats::Get();
    pumpkin->Gen();
    Seconds(1.1f);
    const int before = Score();
    for (int hit = 1; hit <= 2; ++hit) {
        pumpkin->Hit();
        EXPECT_EQ(pumpkin->CurHp(), 3 - hit);
        EXPECT_FALSE(pumpkin->IsDie);
        EXPECT_TRUE(pumpkin->HitEffect->isPlaying());
        Frames(2);
        EXPECT_EQ(pumpkin->GetState(), Monster::kStateHit) << "hit animation " << hit;
        // A hit turns the collider off while its animation plays, which keeps one contact from
        // costing several hit points. The 1.1 s that follow outlast the animation, so the next hit
        // finds it on again.
        EXPECT_FALSE(Hittable(*pumpkin));
        Seconds(1.1f);
        EXPECT_TRUE(Hittable(*pumpkin));
    }
    // Hits that do not kill earn nothing; the 500 points come with the third.
    EXPECT_EQ(Score(), before);
    pumpkin->Hit();
    EXPECT_TRUE(pumpkin->IsDie);
    EXPECT_EQ(pumpkin->CurHp(), 0);
    EXPECT_EQ(Score(), before + 500);
    EXPECT_EQ(MonsterStats::Get().spawned - counted.spawned, 1);
    EXPECT_EQ(MonsterStats::Get().hit - counted.hit, 3);
    EXPECT_EQ(MonsterStats::Get().killed - counted.killed, 1);
    EXPECT_FALSE(Visible(*pumpkin));
    EXPECT_FALSE(Hittable(*pumpkin));
    EXPECT_FALSE(pumpkin->Anim()->enabled());
    EXPECT_TRUE(pumpkin->DeathEffect->isPlaying());
    EXPECT_TRUE(pumpkin->gameObject().activeSelf()) << "only the body disappears";
    // The effect is turned so that its forward axis points up, whichever way the monster was
    // facing.
    const Vector3 up = pumpkin->DeathEffect->transform().forward();
    EXPECT_NEAR(up.y, 1.0f, 1e-4f);
    const float z = pumpkin->transform().position().z;
    Seconds(3.0f);
    EXPECT_FLOAT_EQ(pumpkin->transform().position().z, z) << "death stops the walk";
}

TEST_F(MonsterTest, MaxHpOneMakesTheFirstHitFatal) {
    // Init has already run with a MaxHp of 3, so this relies on Gen refilling the hit points from
    // the current value.
    pumpkin->MaxHp = 1;
    pumpkin->Gen();
    Seconds(1.1f);
    pumpkin->Hit();
    EXPECT_TRUE(pumpkin->IsDie);
}

TEST_F(MonsterTest, SwitchOffDuringTheSpawnKeepsTheMonsterGone) {
    pumpkin->Gen();
    // Still inside the first wait: the remaining spawn steps are pending when the monster is
    // switched off, and the 2 s afterwards would be enough for both the appearance and the walk.
    Seconds(0.2f);
    pumpkin->SetoffMonster();
    Seconds(2.0f);
    EXPECT_TRUE(pumpkin->IsDie);
    EXPECT_FALSE(Visible(*pumpkin));
    EXPECT_FALSE(Hittable(*pumpkin));
    EXPECT_FLOAT_EQ(pumpkin->transform().position().z, 30.0f);
}

TEST_F(MonsterTest, SwitchOffDuringAHitAnimationKeepsTheColliderOff) {
    pumpkin->Gen();
    Seconds(1.1f);
    pumpkin->Hit();
    // The hit clip lasts 0.5 s, so the switch-off falls in the middle of it. The end of a hit
    // normally turns the collider back on, and the 1.5 s below run well past that moment.
    Seconds(0.3f);
    const int hp = pumpkin->CurHp();
    pumpkin->SetoffMonster();
    Seconds(1.5f);
    EXPECT_FALSE(Hittable(*pumpkin));
    EXPECT_EQ(pumpkin->CurHp(), hp) << "switch-off leaves the hit points";
}

TEST_F(MonsterTest, AnimResetOnLeavingAState) {
    CatMonster* cat = MakeCat("Cat");
    cat->Init();
    // The route is assigned before Gen so that the cat has waypoints to walk. They lie 10 units
    // apart, and at speed 6 the cat covers at most 6.6 units in 1.1 s, so one is still ahead when
    // the hit case needs it.
    cat->MakeWay(MakeRoute("Route", {{0, 0, 40}, {0, 0, 50}}), 0);
    cat->Gen();
    Seconds(1.1f);
    platform::Animator& animator = *cat->Anim();
    struct Case {
        int state;
        int after;
    };
    // A walking request goes back to idle; a hit hands back to the cat, which walks on while
    // waypoints are left; anything else stays.
    const Case cases[] = {{Monster::kStateMove, Monster::kStateIdle},
                          {Monster::kStateHit, Monster::kStateMove},
                          {3, 3}};
    // Each case sets the state by hand and calls OnStateExit directly, without waiting for a real
    // transition. LastState() must hold the state found on entry, even where the animator's value
    // is changed afterwards.
    for (const Case& c : cases) {
        MonsterAnimReset reset;
        animator.SetInteger("State", c.state);
        reset.OnStateExit(animator, animator.GetCurrentStateInfo(), 0);
        EXPECT_EQ(reset.LastState(), c.state);
        EXPECT_EQ(animator.GetInteger("State"), c.after) << "state " << c.state;
    }
}

TEST_F(MonsterTest, HitAnimationEndsThroughTheAnimator) {
    pumpkin->Gen();
    Seconds(1.1f);
    pumpkin->Hit();
    Frames(2);
    ASSERT_EQ(pumpkin->GetState(), Monster::kStateHit);
    // The hit clip lasts 0.5 s; leaving the state runs the pumpkin's angle fix.
    EXPECT_TRUE(RunUntil([&] { return pumpkin->GetState() == Monster::kStateIdle; }, 1.0f));
}

}  // namespace
